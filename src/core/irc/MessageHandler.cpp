/*
 * Sends one server line, or an echo of the user's own message, through the command-word search to
 * its case, using a fresh MessageContext each time. The result names the server window unless a
 * case picks another.
 */
#include "irc/MessageHandler.h"

#include "config/Settings.h"
#include "irc/CommandWords.h"
#include "irc/MessageCases.h"

#include <utility>

MessageHandler::MessageHandler(MessageServices services) : m_services(std::move(services)) {}

MessageResult MessageHandler::handleLine(const QByteArray& line) {
    return handle(line, false);
}

MessageResult MessageHandler::formatEcho(const QByteArray& line) {
    return handle(line, true);
}

MessageResult MessageHandler::handle(const QByteArray& line, bool echo) {
    MessageResult result;
    result.windowName = m_services.settings.serverHost();

    // Debug output shows the protocol as it is; the line has no effect at all,
    // not even a PONG.
    if (m_services.settings.hackerMode) {
        result.displayLine = line;
        return result;
    }

    MessageContext context(m_services, result, echo);
    // A line with no command word in command position goes to lineWithoutCommandWord unparsed.
    if (const std::optional<IrcLine> parsed = CommandWords::search(line))
        messageCases().at(static_cast<std::size_t>(parsed->commandIndex))(context, *parsed);
    else
        lineWithoutCommandWord(context, line);
    return result;
}
