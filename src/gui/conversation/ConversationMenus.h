#pragma once

#include "input/MenuCommands.h"

#include <QByteArray>
#include <QObject>

class Client;
class ConversationPage;
class QMenu;
class QPoint;
class QWidget;

// The context menus of the conversations: the tab strip's, a nick's (from a
// nick list or a private tab), a channel name's, and the channel list's
// items. Which items show is the core's decision (WindowMenus), what they do
// is MenuCommands'; this class only builds the menus.
class ConversationMenus : public QObject {
    Q_OBJECT
public:
    ConversationMenus(Client& client, QWidget* parent);

    QMenu* tabMenu() const { return m_tabMenu; }
    QMenu* nickMenu() const { return m_nickMenu; }
    QMenu* channelMenu() const { return m_channelMenu; }

    // The tab menu for the active tab; `page` is its page.
    void showTabMenu(ConversationPage* page, const QPoint& globalPos);
    // The nick menu for the selected entry of the page's nick list.
    void showNickMenu(ConversationPage* page, const QPoint& globalPos);
    // The nick menu for a nick shown in a conversation of `channel`.
    void showNickMenuFor(const QByteArray& nick, const QByteArray& channel, const QPoint& globalPos);
    // The channel menu for a channel name shown in a conversation.
    void showChannelMenu(const QByteArray& channel, const QPoint& globalPos);
    // "Join" and "Names" of the channel list's selected row.
    void joinSelectedChannel(ConversationPage* page);
    void namesOfSelectedChannel(ConversationPage* page);
    // "Save List...": asks where, without a nested event loop.
    void saveChannelList();

signals:
    // "Away" of the tab menu.
    void awayRequested();

private:
    MenuCommands& commands() const;
    // A caption as the chosen languages left it.
    QString caption(const char* section, int key, const char* english) const;
    void addControlAndCtcp(QMenu* menu, const QByteArray& channel);
    void addLog(QMenu* menu, const QByteArray& caption, const QByteArray& name);
    bool logExists(const QByteArray& name) const;
    void openLog(const QByteArray& name);
    QByteArray selectedChannel(ConversationPage* page) const;

    Client& m_client;
    QWidget* m_parent;
    QMenu* m_tabMenu = nullptr;
    QMenu* m_nickMenu = nullptr;
    QMenu* m_channelMenu = nullptr;
};
