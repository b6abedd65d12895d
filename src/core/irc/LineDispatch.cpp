#include "LineDispatch.h"

#include "config/Settings.h"
#include "irc/Ircv3Session.h"
#include "irc/MessageHandler.h"
#include "irc/ServerSupport.h"
#include "output/ColourTag.h"
#include "output/LineOrigin.h"
#include "text/WireCharset.h"

namespace {

// The origin holds for the length of one line, whichever way its handling ends.
class OriginScope {
public:
    OriginScope(LineOrigin* slot, const LineOrigin& origin) : m_slot(slot) {
        if (m_slot)
            *m_slot = origin;
    }
    ~OriginScope() {
        if (m_slot)
            *m_slot = LineOrigin();
    }
    OriginScope(const OriginScope&) = delete;
    OriginScope& operator=(const OriginScope&) = delete;

private:
    LineOrigin* m_slot;
};

} // namespace

LineDispatch::LineDispatch(const Settings& settings, MessageHandler& handler, PrintFunction printLine)
    : m_settings(settings), m_handler(handler), m_printLine(std::move(printLine)) {}

void LineDispatch::dispatch(const QByteArray& wireLine) {
    QByteArray body;
    QByteArrayView wireBody = wireLine;
    if (wireLine.startsWith('@')) {
        wireBody = MessageTags::take(wireLine, m_tags);
        if (wireBody.isEmpty())
            return;
        body = wireBody.toByteArray();
    } else if (!m_tags.isEmpty()) {
        m_tags.clear();
    }
    // A server that takes UTF-8 only sends nothing else either.
    const int encoding = m_handler.services().support.isUtf8Only() ? int(WireEncoding::Utf8) : m_settings.encoding;
    const QByteArray line = ConvertFromWire(body.isNull() ? wireLine : body, encoding);

    LineOrigin origin;
    Ircv3Session::Verdict verdict = Ircv3Session::Verdict::Pass;
    if (m_session)
        verdict = m_session->inspect(wireBody, line, m_tags, origin);
    OriginScope scope(m_origin, origin);
    switch (verdict) {
    case Ircv3Session::Verdict::Secret:
        return;
    case Ircv3Session::Verdict::Consumed:
        // Debug shows the protocol as it is, but only what may be seen.
        if (m_settings.hackerMode)
            m_printLine(m_settings.serverHost(), line);
        return;
    case Ircv3Session::Verdict::OwnMessage:
        if (m_settings.hackerMode)
            m_printLine(m_settings.serverHost(), line);
        else
            printOwnMessage(line);
        return;
    case Ircv3Session::Verdict::Pass:
        break;
    }
    printResult(m_handler.handleLine(line));
}

void LineDispatch::printResult(const MessageResult& result) {
    // Several windows only make sense with a tab per conversation; otherwise
    // the one line the handler named stands for them all.
    if (m_settings.tabbed && !result.outputList.isEmpty()) {
        for (const TMStr& output : result.outputList)
            m_printLine(output.window, output.line);
    } else if (!result.displayLine.isEmpty()) {
        m_printLine(result.windowName, result.displayLine);
    }
}

void LineDispatch::printOwnMessage(const QByteArray& line) {
    // Formatted as the echo of a message typed here, in the window of the
    // one it went to (the handler would put a private one in a window named
    // after ourselves).
    const MessageResult result = m_handler.formatEcho(line);
    if (result.displayLine.isEmpty())
        return;
    const QList<QByteArray> params = Ircv3Session::parameters(line.mid(line.indexOf(' ') + 1));
    const QByteArray target = params.size() >= 2 ? params.at(1) : QByteArray();
    QByteArray shown = result.displayLine;
    const QByteArray otherText = ColourTag::make(m_settings.activeScheme, ColourClass::OtherText);
    if (shown.startsWith(otherText))
        shown.replace(0, otherText.size(), ColourTag::make(m_settings.activeScheme, ColourClass::Text));
    m_printLine(target.isEmpty() ? result.windowName : target, shown);
}
