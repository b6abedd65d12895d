/*
 * Works out which context-menu items show and what they say. tabMenu sets one flag per item group
 * from the active window's kind. nickMenu strips the selected entry's status sign and stays closed
 * if nothing is left. Both build the Whois and Whowas captions through shared helpers, which use
 * English unless the language section has at least two words.
 */
#include "WindowMenus.h"

#include "output/NickList.h"

namespace WindowMenus {

QByteArray whoisCaption(const QByteArray& nick, const QList<QByteArray>& namePopupWords) {
    // With words {"Qui", "Quand"} and nick "ann" the result is "Qui ann". A one-word list still
    // gives "Whois ann".
    return (namePopupWords.size() >= 2 ? namePopupWords.at(0) : QByteArray("Whois")) + ' ' + nick;
}

QByteArray whowasCaption(const QByteArray& nick, const QList<QByteArray>& namePopupWords) {
    return (namePopupWords.size() >= 2 ? namePopupWords.at(1) : QByteArray("Whowas")) + ' ' + nick;
}

TabMenuState tabMenu(WindowKind kind, const QByteArray& caption, int tabMark, bool logExists,
                     const QList<QByteArray>& namePopupWords) {
    TabMenuState m;
    m.logCaption = caption + ".log";
    const bool server = kind == WindowKind::ServerWindow;
    const bool channel = kind == WindowKind::ChannelWindow;
    const bool priv = kind == WindowKind::PrivateWindow;
    const bool list = kind == WindowKind::ChannelListWindow;

    // The server tab cannot be closed, and each kind flag switches on only its own group.
    m.closeActiveTab = !server;
    m.separatorAfterClose = channel || priv;
    m.channelItems = channel;
    m.serverItems = server;
    m.privateItems = priv;
    m.channelListItems = list;
    // Sort and save are enabled only once the list is marked complete.
    m.channelListSortAndSave = list && tabMark == TabMarkListComplete;
    // The join submenu and the log item never show for the channel list.
    m.joinSubmenu = !list;
    m.away = true;
    m.log = !list && logExists;
    if (priv) {
        m.popupNick = caption;
        m.whoisCaption = whoisCaption(caption, namePopupWords);
        m.whowasCaption = whowasCaption(caption, namePopupWords);
    }
    return m;
}

NickMenuState nickMenu(const QByteArray& selectedEntry, bool logExists, const QList<QByteArray>& namePopupWords) {
    NickMenuState m;
    m.popupNick = NickList::stripClassicPrefix(selectedEntry);
    // An entry that strips to nothing leaves open false and every other field at its default.
    if (m.popupNick.isEmpty())
        return m;
    m.open = true;
    m.whoisCaption = whoisCaption(m.popupNick, namePopupWords);
    m.whowasCaption = whowasCaption(m.popupNick, namePopupWords);
    m.queryAndControl = true;
    m.logCaption = m.popupNick + ".log";
    m.log = logExists;
    return m;
}

QByteArray nickHint(const QByteArray& displayText) {
    QByteArray hint = displayText;
    // Every '|' becomes '!', so "a|b" shows as "a!b".
    hint.replace('|', '!');
    return hint;
}

} // namespace WindowMenus
