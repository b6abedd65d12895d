/*
 * Carries out what a message case asks for through MessageContext. Settings, language texts and
 * windows are read from MessageServices, and replies, sounds and plug-in calls go out through its
 * functions. The quiet flag is fixed at construction for echoes and replayed history, and it
 * blocks every outward effect. Each outgoing line is cut at its first CR, LF or NUL. The CaseText
 * helpers for splitting parameters are here too.
 */
#include "irc/MessageContext.h"

#include "output/LineOrigin.h"

#include "config/LanguageTexts.h"
#include "config/Settings.h"
#include "irc/IgnoreList.h"
#include "notify/SoundEventPending.h"
#include "output/ColourTag.h"
#include "output/LocalClock.h"
#include "output/WindowRegistry.h"
#include "plugins/PluginHost.h"
#include "text/Text.h"

namespace {

// Keeps the bytes before the first CR, LF or NUL, so "PONG x\r\nQUIT" gives "PONG x". A line that
// has none of them is returned whole.
QByteArray untilLineBreak(const QByteArray& line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] != '\r' && line[end] != '\n' && line[end] != '\0')
        ++end;
    return line.left(end);
}
} // namespace

// Quiet is decided only here, once: for an echo, or for a line whose origin is marked replayed. A
// null origin counts as a live line.
MessageContext::MessageContext(MessageServices& services, MessageResult& result, bool echo)
    : m_services(services), m_result(result), m_echo(echo),
      m_quiet(echo || (services.origin && services.origin->replayed)) {}

QByteArray MessageContext::serverHost() const {
    return m_services.settings.serverHost();
}

const QByteArray& MessageContext::ownNick() const {
    return m_services.settings.nickname;
}

bool MessageContext::isOwnNick(const QByteArray& nick) const {
    return Text::equalsIgnoreCase(nick, m_services.settings.nickname);
}

QDateTime MessageContext::now() const {
    // A clock supplied through the services takes the place of the local clock.
    return m_services.clock ? m_services.clock() : LocalClock::now();
}

bool MessageContext::isShiftHeld() const {
    return m_services.shiftHeld && m_services.shiftHeld();
}

QByteArray MessageContext::colourTag(ColourClass colourClass) const {
    return ColourTag::make(m_services.settings.activeScheme, colourClass);
}

QByteArray MessageContext::text(int key, const QByteArray& builtIn) const {
    return m_services.language.text("Text", key, builtIn);
}

int MessageContext::textEntryCount() const {
    return m_services.language.entryCount("Text");
}

// Does nothing when there is no send function, so a context without a connection can still format
// lines.
void MessageContext::sendLine(const QByteArray& line) {
    if (m_quiet || !m_services.sendLine)
        return;
    m_services.sendLine(untilLineBreak(line));
}

bool MessageContext::sendAutomaticReply(const QByteArray& line) {
    if (m_quiet)
        return false;
    // With no separate automatic-reply function, the reply goes through sendLine and is reported
    // as sent, because sendLine returns no result.
    if (!m_services.sendAutomaticReply) {
        sendLine(line);
        return true;
    }
    return m_services.sendAutomaticReply(untilLineBreak(line));
}

void MessageContext::requestSound(SoundEvent event) {
    if (!m_quiet)
        m_services.sounds.request(event);
}

void MessageContext::playSoundNow(SoundEvent event) {
    const Settings& settings = m_services.settings;
    if (m_quiet || !settings.enableSound || settings.sounds.at(std::size_t(event)).isEmpty())
        return;
    if (m_services.playSoundNow)
        m_services.playSoundNow(event);
}

void MessageContext::handToPlugins(const QByteArray& message, const QByteArray& target, QByteArrayView prefixText,
                                   const QByteArray& command, const QByteArray& ownNick, const QByteArray& senderNick) {
    // A plug-in that answers the user's own message would hear its answer
    // echoed, and answer again.
    if (m_quiet || !m_services.plugins.isListening())
        return;
    PluginEvent event;
    // Cut to the buffer by the call itself, once in the plug-in's character set.
    event.message = message;
    event.target = target;
    event.nick = senderNick;
    event.ownNick = ownNick;
    event.command = command;
    event.prefix = prefixText.toByteArray();
    m_services.plugins.callPlugins(event);
}

// Only the display line is emptied. The output list and anything the case did before this call
// stay as they are.
bool MessageContext::dropIfIgnored(const QByteArray& nick) {
    if (!IgnoreList::isIgnored(m_services.settings.ignore, nick, m_services.settings.nickname))
        return false;
    requestSound(SoundEvent::IgnoredMessage);
    m_result.displayLine.clear();
    return true;
}

int MessageContext::findTabFromOne(const QByteArray& caption, bool exactCase) const {
    if (caption.isEmpty())
        return -1;
    const WindowRegistry& windows = m_services.windows;
    // Starts at 1, so the server window at index 0 is never matched, even when its caption equals
    // the name.
    for (int i = 1; i < windows.count(); ++i) {
        const QByteArray& name = windows.window(i)->name();
        if (exactCase ? name == caption : Text::equalsIgnoreCase(name, caption))
            return i;
    }
    return -1;
}

NickList* MessageContext::channelList(const QByteArray& channel) {
    const int index = findTabFromOne(channel);
    return index < 0 ? nullptr : m_services.windows.window(index)->nickList();
}

void MessageContext::leaveChannelTab(int index) {
    WindowRegistry& windows = m_services.windows;
    if (index <= 0)
        return; // the server window stays, whatever its caption
    windows.closeWindow(index);
    // After the close, the tab just before the closed one becomes active if that index still
    // exists. Closing tab 1 brings forward index 0, the server window, which is given no target.
    const int before = index - 1;
    if (before < windows.count()) {
        windows.setActiveIndex(before);
        if (before > 0)
            windows.setCurrentTarget(windows.caption(before));
    }
    // Whatever tab is now active is marked read and addressed, unless it is the server window.
    const int active = windows.activeIndex();
    if (active != 0) {
        windows.setTabMark(active, TabMarkRead);
        windows.setCurrentTarget(windows.caption(active));
    }
}

namespace CaseText {

// Removes only one leading colon.
QByteArray withoutColon(const QByteArray& text) {
    return text.startsWith(':') ? text.mid(1) : text;
}

QByteArray firstWord(const QByteArray& text) {
    const qsizetype blank = text.indexOf(' ');
    return blank < 0 ? text : text.left(blank);
}

QByteArray afterFirstWord(const QByteArray& text) {
    const qsizetype blank = text.indexOf(' ');
    // "a b c" gives "b c"; "a " gives an empty array.
    return blank < 0 ? QByteArray() : text.mid(blank + 1);
}

bool isChannel(const QByteArray& name) {
    return WindowRegistry::isChannelName(name);
}

} // namespace CaseText
