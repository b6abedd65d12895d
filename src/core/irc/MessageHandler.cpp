#include "irc/MessageHandler.h"

#include "config/Settings.h"
#include "irc/CommandWords.h"
#include "irc/MessageCases.h"

#include <utility>

MessageHandler::MessageHandler(Settings& settings, SoundEventPending& sounds, PluginHost& plugins,
                               SendFunction sendLine)
    : m_settings(settings), m_sounds(sounds), m_plugins(plugins), m_sendLine(std::move(sendLine)) {}

MessageResult MessageHandler::handleLine(const QByteArray& line) {
    MessageResult result;
    result.windowName = m_settings.serverHost();

    // Debug output shows the protocol as it is; the line has no effect at all,
    // not even a PONG.
    if (m_settings.hackerMode) {
        result.displayLine = line;
        return result;
    }

    MessageContext context(m_settings, m_sounds, m_plugins, m_sendLine, result);
    if (const std::optional<IrcLine> parsed = CommandWords::search(line))
        messageCases().at(static_cast<std::size_t>(parsed->commandIndex))(context, *parsed);
    else
        lineWithoutCommandWord(context, line);
    return result;
}
