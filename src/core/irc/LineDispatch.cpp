#include "LineDispatch.h"

#include "config/Settings.h"
#include "irc/MessageHandler.h"
#include "irc/ServerSupport.h"
#include "texttools/WireCharset.h"

LineDispatch::LineDispatch(const Settings& settings, MessageHandler& handler, PrintFunction printLine)
    : m_settings(settings), m_handler(handler), m_printLine(std::move(printLine)) {}

void LineDispatch::dispatch(const QByteArray& wireLine) {
    // A server that takes UTF-8 only sends nothing else either.
    const int encoding = m_handler.services().support.isUtf8Only() ? int(WireEncoding::Utf8) : m_settings.encoding;
    const MessageResult result = m_handler.handleLine(ConvertFromWire(wireLine, encoding));
    // Several windows only make sense with a tab per conversation; otherwise
    // the one line the handler named stands for them all.
    if (m_settings.tabbed && !result.outputList.isEmpty()) {
        for (const TMStr& output : result.outputList)
            m_printLine(output.window, output.line);
    } else if (!result.displayLine.isEmpty()) {
        m_printLine(result.windowName, result.displayLine);
    }
}
