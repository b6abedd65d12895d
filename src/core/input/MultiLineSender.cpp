#include "input/MultiLineSender.h"

#include "config/LanguageFormat.h"
#include "output/FormatParser.h"
#include "text/Text.h"

#include <QPointer>

MultiLineSender::MultiLineSender(QList<QByteArray> pasted, std::function<void(const QByteArray&)> sendLine,
                                 QObject* parent)
    : QObject(parent), m_pasted(std::move(pasted)), m_lines(m_pasted), m_sendLine(std::move(sendLine)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MultiLineSender::sendNext);
}

QList<QByteArray> MultiLineSender::linesOfText(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<int> MultiLineSender::commandLines() const {
    QList<int> out;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).startsWith('/'))
            out.append(i);
    return out;
}

QByteArray MultiLineSender::statusText(const QByteArray& format) const {
    qsizetype bytes = 0;
    for (const QByteArray& line : m_lines)
        bytes += line.size() + 2;
    return LanguageFormat::fill(format, {QByteArray::number(m_lines.size()), QByteArray::number(bytes)});
}

// The column is the editor's, in characters (UTF-16 units); each line has
// its own byte for it.
void MultiLineSender::cutLeft(int column) {
    for (QByteArray& line : m_lines)
        line.remove(0, Text::byteOffset(line, std::max(0, column)));
}

void MultiLineSender::cutRight(int column) {
    for (QByteArray& line : m_lines)
        line.truncate(Text::byteOffset(line, std::max(0, column)));
}

void MultiLineSender::trimRight(int column, const QByteArray& prefix) {
    if (column <= 0)
        return;
    // A prefix as long as the column would leave no room for text, and the
    // breaking would never end: the parts then go without it.
    const QByteArray partPrefix = Text::utf16Position(prefix, prefix.size()) < column ? prefix : QByteArray();
    QList<QByteArray> out;
    for (QByteArray line : m_lines) {
        for (qsizetype cut; (cut = Text::byteOffset(line, column)) < line.size();) {
            out.append(line.left(cut));
            line = partPrefix + line.mid(cut);
        }
        out.append(line);
    }
    m_lines = out;
}

void MultiLineSender::putIntoBrackets() {
    for (QByteArray& line : m_lines)
        line = '"' + line + '"';
}

void MultiLineSender::setSpeed(int speed) {
    m_speed = std::clamp(speed, 0, kMaxSpeed);
}

void MultiLineSender::start() {
    if (m_sending)
        return;
    m_sending = true;
    m_next = 0;
    m_timer.start(0);
}

void MultiLineSender::stop() {
    if (!m_sending)
        return;
    m_sending = false;
    m_timer.stop();
    emit finished();
}

void MultiLineSender::sendNext() {
    if (!m_sending)
        return;
    if (m_next >= m_lines.size()) {
        stop();
        return;
    }
    const QByteArray line = m_lines.at(m_next++);
    // A line may wait for the server (a QUIT) while the dialog, and this
    // sender with it, goes away.
    const QPointer<MultiLineSender> self(this);
    if (m_sendLine)
        m_sendLine(m_coloursDisabled ? FormatParser::strip(line) : line);
    if (!self || !m_sending) // the line ended the connection, or the sending
        return;
    if (m_next >= m_lines.size())
        stop();
    else
        m_timer.start(pauseMs());
}
