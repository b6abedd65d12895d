#pragma once

#include <QObject>

class Client;
class QActionGroup;
class QMenu;

// The "&Language" menu: one radio item per language file, hidden when there
// is none. Choosing an item loads its file; one that does not load leaves the
// choice as it was.
class LanguageMenu : public QObject {
    Q_OBJECT
public:
    LanguageMenu(Client& client, QMenu* menu);

private:
    void choose(int index);
    void showChecked();

    Client& m_client;
    QMenu* m_menu;
    QActionGroup* m_group;
};
