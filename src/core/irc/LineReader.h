#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

// Cuts the bytes received from the server into lines and hands them, one at
// a time and strictly in order, to a handler on the main thread.
//
// A line ends at LF; one CR right before the LF is dropped, any other CR
// stays. A run of more than kMaxLineLength bytes without LF is handed on in
// pieces of that length. Empty lines are skipped. The handler is never
// re-entered: lines that arrive while it runs (also inside an event loop it
// starts itself) wait their turn. Lines are handled in batches of a few
// milliseconds, with a turn of the event loop in between, so a flood does not
// freeze the window. An exception thrown by the handler costs only its line.
class LineReader : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxLineLength = 16384;
    using LineHandler = std::function<void(const QByteArray&)>;

    explicit LineReader(QObject* parent = nullptr);

    void setLineHandler(LineHandler handler) { m_handler = std::move(handler); }
    void setBatchTime(std::chrono::milliseconds time) { m_batchTime = time; }
    std::chrono::milliseconds batchTime() const { return m_batchTime; }

    // Bytes as they came from the wire; handling starts on the next turn of
    // the event loop.
    void append(const QByteArray& bytes);
    // No more bytes will come. The complete lines still waiting are handled,
    // then finished() is emitted; an unterminated rest is dropped.
    void endOfInput();
    // Forgets every byte not yet handled (the connection is gone).
    void clear();

    bool isHandling() const { return m_handling; }
    // Bytes received but not handled yet.
    qsizetype backlog() const { return m_buffer.size() - m_pos; }

signals:
    // A batch ended with room for more input.
    void batchFinished();
    void finished();

private:
    void schedule();
    void process();
    bool takeLine(QByteArray* line);
    void compact();

    LineHandler m_handler;
    std::chrono::milliseconds m_batchTime{5};
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    QTimer m_timer;
    bool m_handling = false;
    bool m_ended = false;
    bool m_finishedEmitted = false;
};
