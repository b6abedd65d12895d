#pragma once

#include <QByteArray>
#include <functional>

class WindowRegistry;
struct EventState;
struct Settings;

// What the context menus of nicks, channels and tabs do. Each item ends in a
// command line for the interpreter (or, where noted, a protocol line); the
// menus only say which item was chosen.
class MenuCommands {
public:
    enum class NickItem {
        Whois,
        Whowas,
        Query,
        Ignore,
        Unignore,
        Op,
        Deop,
        Voice,
        Devoice,
        Kick,
        BanNick,
        BanAddress,
        BanKickNick,
        BanKickAddress,
        CtcpFinger,
        CtcpPing,
        CtcpTime,
        CtcpVersion,
        CtcpClientInfo,
        CtcpSound,
        DccSendFile,
    };
    enum class ChannelItem { Join, Part, Names, Mode, Topic };
    enum class TabItem { ListUsers, ShowTopic, ShowBans, Info, Lusers, MessageOfTheDay, ServerTime };

    struct Services {
        Settings& settings;
        WindowRegistry& windows;
        EventState& state;
        // A line as if typed: "/" commands run, anything else is said.
        std::function<void(const QByteArray&)> executeLine;
        // A protocol line (the address ban's WHOIS). The connection converts
        // every line it writes to the wire character set, so the two below
        // differ only in name.
        std::function<void(const QByteArray&)> sendLine;
        // A protocol line naming a channel (JOIN, NAMES).
        std::function<void(const QByteArray&)> sendEncoded;
        // Offers a file to the nick; the transfer dialogs supply it.
        std::function<void(const QByteArray&)> dccSendFile;
    };

    explicit MenuCommands(Services services);

    // A nick or channel that came from other people's text stands in a
    // command line as one word: no ",", blank or control character, or "#a,0"
    // would leave every channel and "bob,carol" kick two people.
    static bool isUsableSubject(const QByteArray& subject);

    // The nick or channel a context menu is opened for; refused (and left
    // empty) when it is not usable. Returns whether it was taken.
    bool setPopupSubject(const QByteArray& subject);
    const QByteArray& popupSubject() const { return m_popupSubject; }

    // A nick menu item for PopupSubject. `channel` is the channel whose list
    // or text the menu was opened on; items that act on a channel do nothing
    // without one.
    void runNickItem(NickItem item, const QByteArray& channel);
    static bool needsChannel(NickItem item);
    // A channel menu item for PopupSubject.
    void runChannelItem(ChannelItem item);
    // A tab menu item for the tab captioned `caption`.
    void runTabItem(TabItem item, const QByteArray& caption);
    // An entry of the "Join" submenu (the configured channels).
    void joinConfigured(const QByteArray& entry);
    // "Join" and "Names" of the channel list (a double click joins too).
    void joinListedChannel(const QByteArray& channel);
    void namesOfListedChannel(const QByteArray& channel);

    // The ignore list as the user edits it from the menu.
    static void ignore(Settings& settings, const QByteArray& nick);
    static void unignore(Settings& settings, const QByteArray& nick);

private:
    void banByAddress(const QByteArray& nick, const QByteArray& channel, bool alsoKick);

    Services m_services;
    QByteArray m_popupSubject;
};
