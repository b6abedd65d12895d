#pragma once

#include <QObject>

class Client;
class QMainWindow;
class QMenu;
class QStatusBar;

// Puts the language's captions on the main window: menu titles, menu items,
// tool-bar hints, the tray and input-line menus, the status-bar hints and the
// caption that names the channel-list tab. The menus that are built anew for
// every opening take their captions themselves.
class MainWindowCaptions : public QObject {
    Q_OBJECT
public:
    MainWindowCaptions(Client& client, QMainWindow* window, QMenu* trayMenu);

    void apply();

private:
    Client& m_client;
    QMainWindow* m_window;
    QMenu* m_trayMenu;
};
