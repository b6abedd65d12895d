#pragma once

#include <QObject>

class Client;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The "Commands" menu: one item per command template, each opening the
// Command processor for it, the CTCP submenu, "DCC Send File" and the
// (hidden) plug-in submenu.
class CommandsMenu : public QObject {
    Q_OBJECT
public:
    CommandsMenu(Client& client, QMenuBar* bar, QWidget* dialogParent);

    QMenu* menu() const { return m_menu; }
    QAction* dccSendFile() const { return m_dccSendFile; }
    QMenu* plugins() const { return m_plugins; }
    QAction* pluginsSeparator() const { return m_pluginsSeparator; }
    // Opens the Command processor for template `index`.
    void openProcessor(int index);

private:
    Client& m_client;
    QWidget* m_dialogParent;
    QMenu* m_menu = nullptr;
    QAction* m_dccSendFile = nullptr;
    QMenu* m_plugins = nullptr;
    QAction* m_pluginsSeparator = nullptr;
};
