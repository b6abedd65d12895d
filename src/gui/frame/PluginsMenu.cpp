#include "frame/PluginsMenu.h"

#include "conversation/PlainText.h"
#include "plugins/PluginManager.h"

#include <QMenu>

PluginsMenu::PluginsMenu(PluginManager& plugins, QMenu* menu, QAction* separator, QObject* parent)
    : QObject(parent), m_plugins(plugins), m_menu(menu), m_separator(separator) {
    // Queued: a click switches a plug-in, which rebuilds this very menu.
    connect(&m_plugins, &PluginManager::changed, this, &PluginsMenu::rebuild, Qt::QueuedConnection);
    rebuild();
}

void PluginsMenu::rebuild() {
    m_menu->clear();
    const auto& entries = m_plugins.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const PluginManager::Entry& entry = *entries[i];
        const int index = int(i);
        const QString caption = PlainText::menuText(entry.caption);
        QAction* action = m_menu->addAction(caption);
        action->setObjectName(QStringLiteral("Plugin%1").arg(index + 1));
        action->setCheckable(true);
        action->setChecked(entry.checked);
        if (index < 9)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + index)));
        if (!entry.refusal.isEmpty()) {
            // Listed, so the user sees why nothing happens, but not offered.
            action->setText(QStringLiteral("%1 (refused: %2)").arg(caption, entry.refusal));
            action->setEnabled(false);
        } else if (!entry.loadError.isEmpty()) {
            action->setToolTip(PlainText::toolTip(entry.loadError));
            action->setStatusTip(entry.loadError);
        }
        // Started with --no-plugins: listed, but none can be switched on.
        if (m_plugins.isSuspended())
            action->setEnabled(false);
        // The check mark is the manager's to set: undo Qt's own toggle.
        // By file name: the list may have changed since this menu was built.
        const QString fileName = entry.fileName;
        connect(action, &QAction::triggered, this, [this, fileName, action] {
            action->setChecked(!action->isChecked());
            m_plugins.toggle(m_plugins.indexOfFile(fileName));
        });
    }
    m_menu->setToolTipsVisible(true);
    const bool any = !entries.empty();
    m_menu->menuAction()->setVisible(any);
    m_separator->setVisible(any);
}
