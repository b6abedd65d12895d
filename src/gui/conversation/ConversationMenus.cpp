/*
 * Builds and pops up the context menus for conversation tabs, nicks and channel names, plus the
 * channel list's Join, Names, Sort and Save items. Each show method first asks WindowMenus for a
 * state saying which groups appear. It then clears one of three long-lived QMenu objects made in
 * the constructor, refills it and pops it up without blocking. Each action's lambda captures its
 * subject (tab caption, nick or channel) by value when the menu is built, and hands it to
 * MenuCommands only when triggered. For nick and channel menus, MenuCommands::setPopupSubject must
 * accept the subject first, or no menu is shown.
 */
#include "conversation/ConversationMenus.h"

#include "conversation/ChannelListView.h"
#include "conversation/ConversationPage.h"
#include "conversation/NickListView.h"
#include "conversation/PlainText.h"
#include "app/Client.h"
#include "output/ChannelListModel.h"
#include "output/ConversationWindow.h"
#include "output/WindowMenus.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace {
// Every label and name stored as bytes passes through this one conversion to QString, so all menus
// decode text the same way.
QString text(const QByteArray& bytes) {
    return Text::toUnicode(bytes);
}

// For a menu rebuilt on every opening: QMenu::clear() leaves the submenus
// that addMenu() made, since they are its children rather than its actions.
void clearMenu(QMenu* menu) {
    menu->clear();
    // Deleting each direct child submenu also deletes any submenus nested inside it, since Qt
    // deletes a QObject's children with it.
    qDeleteAll(menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
}

using NickItem = MenuCommands::NickItem;
} // namespace

// The three menus are made once and parented to the given widget, so they live as long as it does;
// each show call only clears and refills its own menu.
ConversationMenus::ConversationMenus(Client& client, QWidget* parent)
    : QObject(parent), m_client(client), m_parent(parent) {
    m_tabMenu = new QMenu(parent);
    m_tabMenu->setObjectName(QStringLiteral("PopupMenu3"));
    m_nickMenu = new QMenu(parent);
    m_nickMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_channelMenu = new QMenu(parent);
    m_channelMenu->setObjectName(QStringLiteral("PopupMenu2"));
}

// Hands section, key and the English text to the client's caption lookup and decodes the bytes it
// returns.
QString ConversationMenus::caption(const char* section, int key, const char* english) const {
    return text(m_client.captions().caption(section, key, english));
}

// Actions call this when triggered, so they reach the client's MenuCommands at that moment, not at
// build time.
MenuCommands& ConversationMenus::commands() const {
    return *m_client.menus();
}

// A log counts as present when the client gives a non-empty path for the name; openLog applies the
// same test before opening anything.
bool ConversationMenus::logExists(const QByteArray& name) const {
    return !m_client.logFileFor(name).isEmpty();
}

void ConversationMenus::openLog(const QByteArray& name) {
    const QString path = m_client.logFileFor(name);
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The name is captured by value, so the item opens the log of the tab or nick the menu was built
// for, even if the selection changes before it is chosen.
void ConversationMenus::addLog(QMenu* menu, const QByteArray& caption, const QByteArray& name) {
    menu->addSeparator();
    QAction* log = menu->addAction(text(caption));
    log->setObjectName(QStringLiteral("log1"));
    connect(log, &QAction::triggered, this, [this, name] { openLog(name); });
}

// Adds the Control and CTCP submenus shared by the nick menu and the private tab's menu. Items
// that need a channel are enabled only when the channel passed in is a channel name according to
// WindowRegistry.
void ConversationMenus::addControlAndCtcp(QMenu* menu, const QByteArray& channel) {
    struct Entry {
        const char* text;
        int key; // in the [NamePopup] section
        NickItem item;
    };
    // The channel is fixed when the menu opens: whatever the user does
    // before choosing, the command lands in the channel the menu was for.
    const auto add = [this, channel](QMenu* into, const Entry& entry) {
        QAction* action = into->addAction(caption("NamePopup", entry.key, entry.text));
        const NickItem item = entry.item;
        // Items that need no channel, such as Ignore or the CTCP items, are always enabled; the
        // others, such as Op or Kick, follow whether the captured channel is a channel name.
        action->setEnabled(!MenuCommands::needsChannel(item) || WindowRegistry::isChannelName(channel));
        connect(action, &QAction::triggered, this, [this, item, channel] { commands().runNickItem(item, channel); });
    };
    QMenu* control = menu->addMenu(caption("NamePopup", 3, "Control"));
    control->setObjectName(QStringLiteral("Control1"));
    // An entry with a null text stands for a separator; its key and item are never read.
    const Entry controlEntries[] = {
        {"Ignore", 19, NickItem::Ignore},
        {"Unignore", 20, NickItem::Unignore},
        {nullptr, 0, NickItem::Ignore},
        {"Op", 5, NickItem::Op},
        {"Deop", 6, NickItem::Deop},
        {"Voice", 7, NickItem::Voice},
        {"Devoice", 8, NickItem::Devoice},
        {nullptr, 0, NickItem::Ignore},
        {"Kick", 9, NickItem::Kick},
        {"Ban (nickname)", 10, NickItem::BanNick},
        {"Ban (adderss)", 22, NickItem::BanAddress},
        {"Ban, Kick (nickname)", 11, NickItem::BanKickNick},
        {"Ban, Kick (address)", 23, NickItem::BanKickAddress},
    };
    for (const Entry& entry : controlEntries) {
        if (!entry.text)
            control->addSeparator();
        else
            add(control, entry);
    }
    QMenu* ctcp = menu->addMenu(caption("NamePopup", 4, "CTCP"));
    ctcp->setObjectName(QStringLiteral("CTCP2"));
    const Entry ctcpEntries[] = {
        {"Finger", 12, NickItem::CtcpFinger},
        {"Ping", 13, NickItem::CtcpPing},
        {"Time", 14, NickItem::CtcpTime},
        {"Version", 15, NickItem::CtcpVersion},
        {"Client Info", 16, NickItem::CtcpClientInfo},
        {"Sound", 17, NickItem::CtcpSound},
    };
    for (const Entry& entry : ctcpEntries)
        add(ctcp, entry);
}

// Builds the menu for the registry's active tab, which need not be the tab that was clicked; page
// is used only by the channel-list Join and Names items. WindowMenus::tabMenu decides the groups
// from the window kind, caption, tab mark, whether a log exists and the NamePopup language
// section. Each flag below then adds one group, always in this order.
void ConversationMenus::showTabMenu(ConversationPage* page, const QPoint& globalPos) {
    WindowRegistry& windows = *m_client.windows();
    const int active = windows.activeIndex();
    const QByteArray caption = windows.caption(active);
    const TabMenuState state = WindowMenus::tabMenu(windows.kind(active), caption, windows.window(active)->tabMark(),
                                                    logExists(caption), m_client.language().section("NamePopup"));
    clearMenu(m_tabMenu);
    using TabItem = MenuCommands::TabItem;
    // Tab items carry the active tab's caption as it was when the menu was built.
    const auto addTabItem = [this, caption](const char* label, int key, TabItem item) {
        QAction* action = m_tabMenu->addAction(this->caption("Hints", key, label));
        connect(action, &QAction::triggered, this, [this, item, caption] { commands().runTabItem(item, caption); });
    };
    if (state.closeActiveTab) {
        QAction* close = m_tabMenu->addAction(this->caption("Hints", 14, "Close Active Tab"));
        close->setObjectName(QStringLiteral("Close1"));
        // Close is wired straight to the registry, so it closes whichever tab is active at the
        // moment it is chosen; no caption is captured.
        connect(close, &QAction::triggered, &windows, &WindowRegistry::closeActiveTab);
    }
    if (state.separatorAfterClose)
        m_tabMenu->addSeparator();
    if (state.channelItems) {
        addTabItem("List Users", 17, TabItem::ListUsers);
        addTabItem("Show Topic", 18, TabItem::ShowTopic);
        addTabItem("Show Bans", 19, TabItem::ShowBans);
    }
    if (state.serverItems) {
        addTabItem("Info", 20, TabItem::Info);
        addTabItem("Lusers", 21, TabItem::Lusers);
        addTabItem("Message of the Day", 22, TabItem::MessageOfTheDay);
        addTabItem("Server Time", 23, TabItem::ServerTime);
    }
    // The private group also needs MenuCommands to accept the popup nick as subject; if it
    // refuses, only this group is skipped and the other groups still show.
    if (state.privateItems && commands().setPopupSubject(state.popupNick)) {
        const auto addNickItem = [this](const QByteArray& label, NickItem item) {
            QAction* action = m_tabMenu->addAction(text(label));
            // These nick items pass an empty channel; they act on the subject set just above.
            connect(action, &QAction::triggered, this, [this, item] { commands().runNickItem(item, {}); });
            return action;
        };
        addNickItem(state.whoisCaption, NickItem::Whois);
        addNickItem(state.whowasCaption, NickItem::Whowas);
        m_tabMenu->addSeparator();
        addControlAndCtcp(m_tabMenu, {});
        m_tabMenu->addSeparator();
        // This caption comes back as raw bytes and is decoded inside addNickItem, unlike the Hints
        // captions, which this->caption decodes.
        addNickItem(m_client.captions().caption("NamePopup", 18, "DCC Send File"), NickItem::DccSendFile);
    }
    if (state.channelListItems) {
        m_tabMenu->addSeparator();
        QAction* join = m_tabMenu->addAction(this->caption("ListPopup", 1, "Join"));
        join->setObjectName(QStringLiteral("Join2"));
        // Join and Names read the list's selected row when they are triggered, not when the menu
        // opens.
        connect(join, &QAction::triggered, this, [this, page] { joinSelectedChannel(page); });
        QAction* names = m_tabMenu->addAction(this->caption("ListPopup", 2, "Names"));
        names->setObjectName(QStringLiteral("Names2"));
        connect(names, &QAction::triggered, this, [this, page] { namesOfSelectedChannel(page); });
        m_tabMenu->addSeparator();
        QMenu* sort = m_tabMenu->addMenu(this->caption("ListPopup", 3, "Sort by"));
        sort->setObjectName(QStringLiteral("Sortby1"));
        // Sort by and Save List stay in the menu but are disabled when the state says the list
        // cannot be sorted or saved.
        sort->setEnabled(state.channelListSortAndSave);
        ChannelListModel* model = m_client.channelList();
        const std::tuple<const char*, int, ChannelListModel::Column> columns[] = {
            {"Name", 5, ChannelListModel::ChannelColumn},
            {"Users", 6, ChannelListModel::UsersColumn},
            {"Topic", 7, ChannelListModel::TopicColumn},
        };
        for (const auto& [label, key, column] : columns) {
            QAction* item = sort->addAction(this->caption("ListPopup", key, label));
            // Object names come from the English label, e.g. NameSort, UsersSort and TopicSort,
            // whatever the translated caption says.
            item->setObjectName(QString::fromLatin1(label) + QStringLiteral("Sort"));
            item->setCheckable(true);
            // The check marks mirror the model's sort state each time the menu is rebuilt.
            item->setChecked(model->isSortMarked(column));
            connect(item, &QAction::triggered, model, [model, column] { model->chooseSort(column); });
        }
        m_tabMenu->addSeparator();
        QAction* save = m_tabMenu->addAction(this->caption("ListPopup", 4, "Save List..."));
        save->setObjectName(QStringLiteral("SaveList1"));
        save->setEnabled(state.channelListSortAndSave);
        connect(save, &QAction::triggered, this, &ConversationMenus::saveChannelList);
    }
    if (state.joinSubmenu) {
        m_tabMenu->addSeparator();
        QMenu* join = m_tabMenu->addMenu(this->caption("Hints", 24, "Join"));
        join->setObjectName(QStringLiteral("Join3"));
        // One item per configured channel, read from settings at each opening; an empty list
        // leaves an empty Join submenu.
        for (const QByteArray& channel : m_client.settings().channels) {
            QAction* item = join->addAction(text(channel));
            connect(item, &QAction::triggered, this, [this, channel] { commands().joinConfigured(channel); });
        }
    }
    if (state.away) {
        m_tabMenu->addSeparator();
        // F10 itself belongs to the window's own item; a second binding
        // would make the key ambiguous.
        QAction* away = m_tabMenu->addAction(this->caption("Hints", 27, "Away") + QStringLiteral("\tF10"));
        away->setObjectName(QStringLiteral("Away2"));
        // Away is only signalled here; whatever is connected to awayRequested carries it out.
        connect(away, &QAction::triggered, this, &ConversationMenus::awayRequested);
    }
    if (state.log)
        addLog(m_tabMenu, state.logCaption, caption);
    m_tabMenu->popup(globalPos);
}

// A page without a nick list gets no menu. The selected entry has its prefix removed through the
// model, and the page's window name serves as the channel.
void ConversationMenus::showNickMenu(ConversationPage* page, const QPoint& globalPos) {
    NickListView* list = page->nickListView();
    if (!list)
        return;
    showNickMenuFor(list->model()->withoutPrefix(list->selectedEntry()), page->window()->name(), globalPos);
}

void ConversationMenus::showNickMenuFor(const QByteArray& nick, const QByteArray& channel, const QPoint& globalPos) {
    // WindowMenus decides whether the menu opens at all and which parts it has. MenuCommands must
    // also accept the nick as subject; otherwise the method returns before the menu is cleared or
    // shown.
    const NickMenuState state = WindowMenus::nickMenu(nick, logExists(nick), m_client.language().section("NamePopup"));
    if (!state.open || !commands().setPopupSubject(nick))
        return;
    clearMenu(m_nickMenu);
    const auto addNickItem = [this, channel](const QByteArray& label, NickItem item) {
        QAction* action = m_nickMenu->addAction(text(label));
        connect(action, &QAction::triggered, this, [this, item, channel] { commands().runNickItem(item, channel); });
        return action;
    };
    addNickItem(state.whoisCaption, NickItem::Whois)->setObjectName(QStringLiteral("Whois2"));
    addNickItem(state.whowasCaption, NickItem::Whowas)->setObjectName(QStringLiteral("Whowas2"));
    // Query, Control and CTCP appear only when the state allows them; Whois, Whowas and DCC Send
    // File appear whenever the menu opens.
    if (state.queryAndControl) {
        m_nickMenu->addSeparator();
        addNickItem(m_client.captions().caption("NamePopup", 21, "Query"), NickItem::Query)
            ->setObjectName(QStringLiteral("Query1"));
        addControlAndCtcp(m_nickMenu, channel);
    }
    m_nickMenu->addSeparator();
    addNickItem(m_client.captions().caption("NamePopup", 18, "DCC Send File"), NickItem::DccSendFile);
    if (state.log)
        addLog(m_nickMenu, state.logCaption, nick);
    m_nickMenu->popup(globalPos);
}

// The only gate is MenuCommands accepting the channel as subject; the actions carry just the item
// and act on that subject.
void ConversationMenus::showChannelMenu(const QByteArray& channel, const QPoint& globalPos) {
    if (!commands().setPopupSubject(channel))
        return;
    clearMenu(m_channelMenu);
    using ChannelItem = MenuCommands::ChannelItem;
    const std::tuple<const char*, int, ChannelItem> items[] = {
        {"Join", 1, ChannelItem::Join}, {"Part", 2, ChannelItem::Part},   {"Names", 3, ChannelItem::Names},
        {"Mode", 4, ChannelItem::Mode}, {"Topic", 5, ChannelItem::Topic},
    };
    // Each item names the channel; the words are the language's only when
    // it has all five.
    const LanguageTexts& language = m_client.language();
    // For example, with four ChannelPopup entries every label is English, such as Part #chan; with
    // five, the label is the language's entry for the key followed by the channel.
    const bool translated = language.entryCount("ChannelPopup") >= 5;
    for (const auto& [label, key, item] : items) {
        const QByteArray word = translated ? *language.entry("ChannelPopup", key) : QByteArray(label);
        // The word and the channel are joined as bytes, decoded, then passed through
        // PlainText::menuText to become the label.
        QAction* action = m_channelMenu->addAction(PlainText::menuText(text(word + ' ' + channel)));
        // Copied out of the structured binding so the lambda can capture it by value, which
        // structured bindings allow only from C++20.
        const ChannelItem chosen = item;
        connect(action, &QAction::triggered, this, [this, chosen] { commands().runChannelItem(chosen); });
    }
    m_channelMenu->popup(globalPos);
}

// Returns an empty name when there is no page, no channel list view or no current row; otherwise
// it returns the channel of the model row at the view's current row.
QByteArray ConversationMenus::selectedChannel(ConversationPage* page) const {
    ChannelListView* view = page ? page->channelListView() : nullptr;
    if (!view || !view->currentIndex().isValid())
        return {};
    return m_client.channelList()->row(view->currentIndex().row()).channel;
}

void ConversationMenus::joinSelectedChannel(ConversationPage* page) {
    // An empty name from selectedChannel is passed on unchanged for MenuCommands to handle.
    commands().joinListedChannel(selectedChannel(page));
}

void ConversationMenus::namesOfSelectedChannel(ConversationPage* page) {
    commands().namesOfListedChannel(selectedChannel(page));
}

void ConversationMenus::saveChannelList() {
    // An empty list has nothing to save, so no dialog appears.
    if (m_client.channelList()->rowCount() == 0)
        return;
    // The dialog is heap-made and deletes itself on close, so this method returns at once and the
    // save happens later, in the fileSelected handler.
    auto* dialog =
        new QFileDialog(m_parent, QString(), QStringLiteral("channels.txt"), QStringLiteral("Text files (*.txt)"));
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // The save also gets the active server entry and the current time; when it succeeds
        // nothing more is shown.
        if (m_client.channelList()->saveTo(path, m_client.settings().activeServerEntry(), QDateTime::currentDateTime()))
            return;
        // On failure, a warning box naming the path is opened window-modal through open() and
        // deletes itself when closed.
        auto* box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("Quorvel"),
                            QStringLiteral("The list could not be saved to %1.").arg(path), QMessageBox::Ok, m_parent);
        box->setObjectName(QStringLiteral("SaveListFailed"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    dialog->open();
}
