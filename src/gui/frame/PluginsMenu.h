#pragma once

#include <QObject>

class PluginManager;
class QAction;
class QMenu;

// The "Plugins" submenu: one checkable item per plug-in file, Ctrl+1..9 for
// the first nine, hidden with its separator while the folder holds none.
class PluginsMenu : public QObject {
    Q_OBJECT
public:
    PluginsMenu(PluginManager& plugins, QMenu* menu, QAction* separator, QObject* parent = nullptr);

    void rebuild();

private:
    PluginManager& m_plugins;
    QMenu* m_menu;
    QAction* m_separator;
};
