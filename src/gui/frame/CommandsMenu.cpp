#include "frame/CommandsMenu.h"

#include "app/Client.h"
#include "dialogs/CommandProcessorDialog.h"
#include "frame/PluginsMenu.h"

#include <QMenu>
#include <QMenuBar>

namespace {
struct Item {
    const char* text;
    const char* objectName;
    int index;
    QKeyCombination shortcut;
};
} // namespace

CommandsMenu::CommandsMenu(Client& client, QMenuBar* bar, QWidget* dialogParent)
    : QObject(bar), m_client(client), m_dialogParent(dialogParent) {
    m_menu = bar->addMenu(QStringLiteral("&Commands"));
    m_menu->setObjectName(QStringLiteral("Commands1"));
    const QKeyCombination none{};
    const Item items[] = {
        {"Join", "Join1", 0, Qt::CTRL | Qt::Key_J},
        {"Part", "Part1", 1, Qt::CTRL | Qt::Key_P},
        {"List", "List1", 2, Qt::CTRL | Qt::Key_L},
        {"Topic", "Topic1", 3, none},
        {"Nick", "Nick1", 4, none},
        {"Kick", "Kick1", 5, none},
        {"Invite", "Invite1", 6, none},
        {"Notice", "Notice1", 7, none},
        {"Away", "Away1", 8, none},
        {"Names", "Names1", 9, Qt::CTRL | Qt::Key_N},
        {"Whois", "Whois1", 10, none},
        {"Mode", "Mode1", 11, none},
        {"Quit", "Quit1", 12, Qt::CTRL | Qt::Key_Q},
    };
    const auto add = [this](QMenu* menu, const Item& item) {
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setObjectName(QString::fromLatin1(item.objectName));
        if (item.shortcut != QKeyCombination{})
            action->setShortcut(QKeySequence(item.shortcut));
        const int index = item.index;
        connect(action, &QAction::triggered, this, [this, index] { openProcessor(index); });
    };
    for (const Item& item : items) {
        add(m_menu, item);
        if (item.index == 12)
            m_menu->addSeparator();
    }
    QMenu* ctcp = m_menu->addMenu(QStringLiteral("CTCP"));
    ctcp->setObjectName(QStringLiteral("CTCP1"));
    const Item ctcpItems[] = {
        {"Finger", "Finger1", 13, none},
        {"Ping", "Ping1", 14, none},
        {"Time", "Time1", 15, none},
        {"Version", "Version1", 16, none},
        {"Client Info", "ClientInfo1", 17, none},
        {"Sound", "Sound1", 18, none},
    };
    for (const Item& item : ctcpItems)
        add(ctcp, item);

    m_dccSendFile = m_menu->addAction(QStringLiteral("DCC Send File"));
    m_dccSendFile->setObjectName(QStringLiteral("DCCSendFile1"));
    m_dccSendFile->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));

    m_pluginsSeparator = m_menu->addSeparator();
    m_plugins = m_menu->addMenu(QStringLiteral("Plugins"));
    m_plugins->setObjectName(QStringLiteral("Plugins1"));
    // Shown while the plug-in folder holds a plug-in.
    new PluginsMenu(*client.plugins(), m_plugins, m_pluginsSeparator, this);
}

void CommandsMenu::openProcessor(int index) {
    auto* dialog = new CommandProcessorDialog(m_client, index, m_dialogParent);
    dialog->open();
}
