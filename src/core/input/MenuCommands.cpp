/*
 * Turns a chosen menu item into a command line for executeLine, or into a protocol line. A menu
 * first stores its nick or channel with setPopupSubject; runNickItem and runChannelItem use it and
 * clear it once they act. The address ban only sends a WHOIS and leaves channel, nick and kick
 * choice in the shared EventState for the reply. The ignore helpers rebuild Settings::ignore from
 * comma-joined text.
 */
#include "MenuCommands.h"

#include "config/Settings.h"
#include "config/SettingsLists.h"
#include "irc/EventState.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

MenuCommands::MenuCommands(Services services) : m_services(std::move(services)) {}

bool MenuCommands::isUsableSubject(const QByteArray& subject) {
    if (subject.isEmpty())
        return false;
    for (const char c : subject) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes up to and including the space (tabs, CR, LF), DEL and the comma are refused; bytes
        // of 0x80 and up pass.
        if (byte <= ' ' || byte == 0x7F || c == ',')
            return false;
    }
    return true;
}

bool MenuCommands::setPopupSubject(const QByteArray& subject) {
    const bool usable = isUsableSubject(subject);
    // A refused subject also clears the previous one, so a later item cannot act on a stale nick
    // or channel.
    m_popupSubject = usable ? subject : QByteArray();
    return usable;
}

// These nine items build a line naming the channel; every other item acts on the nick alone.
bool MenuCommands::needsChannel(NickItem item) {
    switch (item) {
    case NickItem::Op:
    case NickItem::Deop:
    case NickItem::Voice:
    case NickItem::Devoice:
    case NickItem::Kick:
    case NickItem::BanNick:
    case NickItem::BanAddress:
    case NickItem::BanKickNick:
    case NickItem::BanKickAddress:
        return true;
    default:
        return false;
    }
}

void MenuCommands::runNickItem(NickItem item, const QByteArray& channel) {
    const QByteArray nick = m_popupSubject;
    // Empty means no subject was set, or it was refused or already used.
    if (nick.isEmpty())
        return;
    // The channel of the list that was clicked, which a /join elsewhere may
    // no longer have in front: an op or a ban never lands in another channel.
    if (needsChannel(item) && (!WindowRegistry::isChannelName(channel) || !isUsableSubject(channel)))
        return;
    // Cleared only after the checks, so an item refused for want of a channel leaves the subject
    // in place for another item.
    m_popupSubject.clear();
    const auto run = [this](const QByteArray& line) { m_services.executeLine(line); };
    switch (item) {
    case NickItem::Whois:
        return run("/WHOIS " + nick);
    case NickItem::Whowas:
        return run("/WHOWAS " + nick);
    case NickItem::Query:
        return m_services.windows.openPrivateWindow(nick);
    case NickItem::Ignore:
        return ignore(m_services.settings, nick);
    case NickItem::Unignore:
        return unignore(m_services.settings, nick);
    case NickItem::Op:
        return run("/MODE " + channel + " +o " + nick);
    case NickItem::Deop:
        return run("/MODE " + channel + " -o " + nick);
    case NickItem::Voice:
        return run("/MODE " + channel + " +v " + nick);
    case NickItem::Devoice:
        return run("/MODE " + channel + " -v " + nick);
    case NickItem::Kick:
        return run("/KICK " + channel + " " + nick);
    case NickItem::BanNick:
        return run("/MODE " + channel + " +b " + nick);
    case NickItem::BanKickNick:
        // Two lines in this order: the ban first, then the kick.
        run("/MODE " + channel + " +b " + nick);
        return run("/KICK " + channel + " " + nick);
    case NickItem::BanAddress:
        return banByAddress(nick, channel, false);
    case NickItem::BanKickAddress:
        return banByAddress(nick, channel, true);
    case NickItem::CtcpFinger:
        return run("/F " + nick);
    case NickItem::CtcpPing:
        return run("/P " + nick);
    case NickItem::CtcpTime:
        return run("/T " + nick);
    case NickItem::CtcpVersion:
        return run("/V " + nick);
    case NickItem::CtcpClientInfo:
        return run("/C " + nick);
    case NickItem::CtcpSound:
        return run("/S " + nick);
    case NickItem::DccSendFile:
        // Without a dccSendFile call the item does nothing, though the subject has already been
        // cleared.
        if (m_services.dccSendFile)
            m_services.dccSendFile(nick);
        return;
    }
}

// Only the pending fields are set here; whoever handles the WHOIS reply reads them. A second call
// before that reply overwrites channel, nick and kick choice.
void MenuCommands::banByAddress(const QByteArray& nick, const QByteArray& channel, bool alsoKick) {
    EventState& state = m_services.state;
    state.banByAddressPending = true;
    state.banChannel = channel;
    state.banNick = nick;
    state.banAlsoKick = alsoKick;
    // The reply to this WHOIS (311) carries the host the ban is made of.
    m_services.sendLine("WHOIS " + nick);
}

void MenuCommands::runChannelItem(ChannelItem item) {
    const QByteArray channel = m_popupSubject;
    if (channel.isEmpty())
        return;
    m_popupSubject.clear();
    // Indexed by ChannelItem's value, so the words follow its order: Names is 2 and gives "/NAMES
    // #chan". A new enumerator needs its word at the same position.
    static const char* const kWords[] = {"/JOIN ", "/PART ", "/NAMES ", "/MODE ", "/TOPIC "};
    m_services.executeLine(kWords[int(item)] + channel);
}

void MenuCommands::runTabItem(TabItem item, const QByteArray& caption) {
    switch (item) {
    case TabItem::ListUsers:
        return m_services.executeLine("/NAMES " + caption);
    case TabItem::ShowTopic:
        return m_services.executeLine("/TOPIC " + caption);
    case TabItem::ShowBans:
        // A "+b" with no mask asks for the channel's ban list.
        return m_services.executeLine("/MODE " + caption + " +b");
    case TabItem::Info:
        // These four items ignore the caption and ask the server itself.
        return m_services.executeLine("/INFO");
    case TabItem::Lusers:
        return m_services.executeLine("/LUSERS");
    case TabItem::MessageOfTheDay:
        return m_services.executeLine("/MOTD");
    case TabItem::ServerTime:
        return m_services.executeLine("/TIME");
    }
}

// The configured entry goes in whole, including any text after a blank.
void MenuCommands::joinConfigured(const QByteArray& entry) {
    m_services.executeLine("/JOIN " + entry);
}

void MenuCommands::joinListedChannel(const QByteArray& channel) {
    // The rows are the server's text: one channel name or nothing.
    if (isUsableSubject(channel))
        m_services.sendEncoded("JOIN " + channel);
}

void MenuCommands::namesOfListedChannel(const QByteArray& channel) {
    if (isUsableSubject(channel))
        m_services.sendEncoded("NAMES " + channel);
}

void MenuCommands::ignore(Settings& settings, const QByteArray& nick) {
    // A nick already listed in any letter case is not added twice.
    for (const QByteArray& entry : settings.ignore)
        if (Text::equalsIgnoreCase(entry, nick))
            return;
    // The nick is added as one more comma-separated item and the whole text is split again, so
    // splitTrimmed handles it like the rest.
    QByteArray text = SettingsLists::join(settings.ignore);
    if (!text.isEmpty())
        text += ',';
    text += nick;
    settings.ignore = SettingsLists::splitTrimmed(text);
}

void MenuCommands::unignore(Settings& settings, const QByteArray& nick) {
    QByteArray text;
    for (const QByteArray& entry : settings.ignore)
        if (!Text::equalsIgnoreCase(entry, nick))
            text += entry + ',';
    // Drops the trailing comma; on empty text chop does nothing. [a, Bob] without "bob" gives "a".
    text.chop(1);
    settings.ignore = SettingsLists::splitTrimmed(text);
}
