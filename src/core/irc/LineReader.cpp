/*
 * Buffers received bytes and hands complete lines, one at a time, to the line handler from a
 * zero-delay timer, so handling never runs inside the caller of append. process runs in
 * time-limited batches and re-arms the timer while lines remain. Once endOfInput was called and
 * the lines are drained, it emits finished once. clear drops the buffer and stops the timer.
 */
#include "LineReader.h"

#include <QElapsedTimer>
#include <QPointer>
#include <cstring>

LineReader::LineReader(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &LineReader::process);
}

void LineReader::append(const QByteArray& bytes) {
    if (bytes.isEmpty() || m_ended)
        return;
    m_buffer.append(bytes);
    schedule();
}

void LineReader::endOfInput() {
    m_ended = true;
    m_finishedEmitted = false;
    schedule();
}

void LineReader::clear() {
    m_buffer.clear();
    m_pos = 0;
    m_ended = false;
    m_finishedEmitted = false;
    m_timer.stop();
}

void LineReader::schedule() {
    // While a line is being handled the running loop picks up new lines
    // itself once the handler returns.
    if (!m_handling && !m_timer.isActive())
        m_timer.start();
}

// A line ends at LF, with one CR before it dropped. Without an LF in the first kMaxLineLength+1
// bytes, exactly kMaxLineLength bytes are cut off as a line; a shorter tail waits for more input.
bool LineReader::takeLine(QByteArray* line) {
    const qsizetype available = backlog();
    if (available == 0)
        return false;
    // The LF may sit right after a full-length run and still end that line.
    const qsizetype searchLength = qMin(available, kMaxLineLength + 1);
    const char* start = m_buffer.constData() + m_pos;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', size_t(searchLength)));
    if (lf) {
        qsizetype length = lf - start;
        const qsizetype next = m_pos + length + 1;
        if (length > 0 && start[length - 1] == '\r')
            --length;
        *line = QByteArray(start, length);
        m_pos = next;
        return true;
    }
    if (available > kMaxLineLength) {
        *line = QByteArray(start, kMaxLineLength);
        m_pos += kMaxLineLength;
        return true;
    }
    return false;
}

void LineReader::compact() {
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos > 65536 && m_pos > m_buffer.size() / 2) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
}

void LineReader::process() {
    if (m_handling)
        return;
    QPointer<LineReader> self(this);
    QElapsedTimer clock;
    clock.start();
    QByteArray line;
    while (takeLine(&line)) {
        if (line.isEmpty())
            continue;
        m_handling = true;
        try {
            if (m_handler)
                m_handler(line);
        } catch (...) {
            // A line the handler could not digest must not stop the ones
            // after it: the connection stays read.
        }
        // The handler may have deleted the reader; the guard stops before any member is touched.
        if (!self)
            return;
        m_handling = false;
        // After m_batchTime with lines still waiting, control returns to the event loop and the
        // timer resumes the work.
        if (clock.elapsed() >= m_batchTime.count() && backlog() > 0) {
            compact();
            m_timer.start();
            emit batchFinished();
            return;
        }
    }
    compact();
    emit batchFinished();
    if (!self)
        return;
    // finished waits until no line is being handled and no run is scheduled, so it follows the
    // last line.
    if (m_ended && !m_finishedEmitted && !m_handling && !m_timer.isActive()) {
        m_finishedEmitted = true;
        m_buffer.clear();
        m_pos = 0;
        emit finished();
    }
}
