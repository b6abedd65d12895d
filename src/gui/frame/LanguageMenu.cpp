#include "frame/LanguageMenu.h"

#include "app/Client.h"
#include "conversation/PlainText.h"

#include <QActionGroup>
#include <QMenu>

LanguageMenu::LanguageMenu(Client& client, QMenu* menu)
    : QObject(menu), m_client(client), m_menu(menu), m_group(new QActionGroup(this)) {
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QList<LanguageCatalog::Item>& items = m_client.languages().items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction* action = m_menu->addAction(PlainText::menuText(items[i].caption));
        action->setObjectName(QStringLiteral("Language_%1").arg(items[i].caption));
        action->setCheckable(true);
        m_group->addAction(action);
        const int index = int(i);
        connect(action, &QAction::triggered, this, [this, index] { choose(index); });
    }
    m_menu->menuAction()->setVisible(!items.isEmpty());
    showChecked();
}

void LanguageMenu::choose(int index) {
    m_client.selectLanguage(index);
    showChecked();
}

void LanguageMenu::showChecked() {
    const int checked = m_client.languages().checked();
    const QList<QAction*> actions = m_group->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == checked);
}
