#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

// The lines of the "Multiline text" dialog and their sending: the column
// tools, the target and the pace. Sending runs from a timer, one line per
// tick, so nothing waits inside an event loop; it stops when the dialog
// closes or the connection ends.
class MultiLineSender : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultSpeed = 10;
    static constexpr int kMaxSpeed = 40;
    static inline const QByteArray kStatusFormat = "There are %s lines (%s bytes)";
    // The most the editor holds, in UTF-16 units as the text box counts;
    // what a paste or typing brings beyond it is cut off.
    static constexpr int kMaxTextLength = 65535;

    // `sendLine` hands one line to the command interpreter.
    explicit MultiLineSender(QList<QByteArray> pasted, std::function<void(const QByteArray&)> sendLine,
                             QObject* parent = nullptr);

    // The lines of an editor's text: a line break at the very end starts no
    // line of its own, and an empty text has none.
    static QList<QByteArray> linesOfText(const QByteArray& text);

    const QList<QByteArray>& lines() const { return m_lines; }
    void setLines(const QList<QByteArray>& lines) { m_lines = lines; }
    const QList<QByteArray>& pasteBuffer() const { return m_pasted; }
    // Lines that would run as commands, not go out as text.
    QList<int> commandLines() const;
    // "There are 2 lines (9 bytes)": each line end counts two.
    QByteArray statusText(const QByteArray& format = kStatusFormat) const;

    // The tools, for the caret's column `column`.
    void cutLeft(int column);
    void cutRight(int column);
    // Breaks every line after `column` characters; each new part starts with
    // `prefix` (the line colour) when that leaves room for text.
    void trimRight(int column, const QByteArray& prefix);
    void putIntoBrackets();
    void undo() { m_lines = m_pasted; }
    bool coloursDisabled() const { return m_coloursDisabled; }
    void setColoursDisabled(bool disabled) { m_coloursDisabled = disabled; }

    int speed() const { return m_speed; }
    void setSpeed(int speed);
    // The pause between two lines: 2000 ms at speed 0, none at 40.
    int pauseMs() const { return 2000 - 50 * m_speed; }

    void start();
    void stop();
    bool isSending() const { return m_sending; }
    int sentCount() const { return m_next; }

signals:
    void finished();

private:
    void sendNext();

    QList<QByteArray> m_pasted;
    QList<QByteArray> m_lines;
    std::function<void(const QByteArray&)> m_sendLine;
    bool m_coloursDisabled = false;
    int m_speed = kDefaultSpeed;
    bool m_sending = false;
    int m_next = 0;
    QTimer m_timer;
};
