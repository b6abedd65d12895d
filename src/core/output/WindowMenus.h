#pragma once

#include "output/ConversationWindow.h"

#include <QByteArray>
#include <QList>

// Which items of the tab context menu show for the active tab, and the texts
// that depend on it. Each flag covers a group of items in menu order; a group
// that starts with a separator shows or hides the separator with it.
struct TabMenuState {
    bool closeActiveTab = false;         // "Close Active Tab"
    bool separatorAfterClose = false;    // separator
    bool channelItems = false;           // "List Users", "Show Topic", "Show Bans"
    bool serverItems = false;            // "Info", "Lusers", "Message of the Day", "Server Time"
    bool privateItems = false;           // "Whois", "Whowas", separator, "Control", "CTCP", separator, "DCC Send File"
    bool channelListItems = false;       // separator, "Join", "Names", separator, "Sort by", separator, "Save List..."
    bool channelListSortAndSave = false; // enabled state of "Sort by" and "Save List..."
    bool joinSubmenu = false;            // separator, "Join" with the configured channels
    bool away = true;                    // separator, "Away"
    bool log = false;                    // separator, "log"

    QByteArray logCaption;    // caption + ".log"
    QByteArray popupNick;     // private windows: the nick the commands act on
    QByteArray whoisCaption;  // private windows only
    QByteArray whowasCaption; // private windows only
};

// The nick menu opened by the right button on a nick-list entry.
struct NickMenuState {
    bool open = false;            // false: the entry names no nick, no menu
    QByteArray popupNick;         // the entry without its "@", "%", "+"
    QByteArray whoisCaption;      // item 1
    QByteArray whowasCaption;     // item 2
    bool queryAndControl = false; // "Query" and "Control"
    bool log = false;             // item 9 (separator) and item 10
    QByteArray logCaption;        // nick + ".log"
};

namespace WindowMenus {

// `namePopupWords` is the `[NamePopup]` section of the language file; with
// fewer than two entries the English words are used.
QByteArray whoisCaption(const QByteArray& nick, const QList<QByteArray>& namePopupWords);
QByteArray whowasCaption(const QByteArray& nick, const QList<QByteArray>& namePopupWords);

// `logExists`: whether log folder + FileNameSafe(caption + ".log") exists.
TabMenuState tabMenu(WindowKind kind, const QByteArray& caption, int tabMark, bool logExists,
                     const QList<QByteArray>& namePopupWords = {});

// `selectedEntry` is the display text of the selected nick-list entry;
// `logExists` as for the tab menu, for the nick's log.
NickMenuState nickMenu(const QByteArray& selectedEntry, bool logExists, const QList<QByteArray>& namePopupWords = {});

// The hint a click on a nick-list entry shows.
QByteArray nickHint(const QByteArray& displayText);

} // namespace WindowMenus
