#include "irc/MessageContext.h"

#include "config/Settings.h"
#include "irc/IgnoreList.h"
#include "notify/SoundEventPending.h"
#include "output/ColourTag.h"
#include "plugins/PluginHost.h"

namespace {
constexpr qsizetype kPluginTextLimit = 255;
}

MessageContext::MessageContext(Settings& settings, SoundEventPending& sounds, PluginHost& plugins,
                               const SendFunction& sendLine, MessageResult& result)
    : m_settings(settings), m_sounds(sounds), m_plugins(plugins), m_sendLine(sendLine), m_result(result) {}

QByteArray MessageContext::serverHost() const {
    return m_settings.serverHost();
}

QByteArray MessageContext::colourTag(ColourClass colourClass) const {
    return ColourTag::make(m_settings.activeScheme, colourClass);
}

void MessageContext::sendLine(const QByteArray& line) {
    if (!m_sendLine)
        return;
    qsizetype end = 0;
    while (end < line.size() && line[end] != '\r' && line[end] != '\n' && line[end] != '\0')
        ++end;
    m_sendLine(line.left(end));
}

void MessageContext::requestSound(SoundEvent event) {
    m_sounds.request(event);
}

void MessageContext::handToPlugins(const QByteArray& message, const QByteArray& target, const QByteArray& prefixText,
                                   const QByteArray& command, const QByteArray& ownNick, const QByteArray& senderNick) {
    PluginEvent event;
    event.message = message.left(kPluginTextLimit);
    event.target = target;
    event.nick = senderNick;
    event.ownNick = ownNick;
    event.command = command;
    event.prefix = prefixText;
    m_plugins.callPlugins(event);
}

bool MessageContext::dropIfIgnored(const QByteArray& nick) {
    if (!IgnoreList::isIgnored(m_settings.ignore, nick, m_settings.nickname))
        return false;
    m_sounds.request(SoundEvent::IgnoredMessage);
    m_result.displayLine.clear();
    return true;
}
