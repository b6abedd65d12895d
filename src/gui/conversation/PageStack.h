#pragma once

#include <QByteArray>
#include <QStackedWidget>

class Client;
class ConversationMenus;
class ConversationPage;
class InputLine;
class MultiRowTabBar;
class SmileyPictures;
class WindowRegistry;
struct Settings;

// The pages behind the tab strip, one per conversation window, kept in the
// registry's order; the tab strip is mirrored here so the two never differ.
// Clicks on tabs, nicks and links become calls on the registry and the input
// line.
class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    PageStack(Client& client, MultiRowTabBar* tabBar, InputLine* input, ConversationMenus* menus,
              const SmileyPictures* smileys, QWidget* parent = nullptr);

    ConversationPage* page(int index) const;
    ConversationPage* activePage() const;
    void setWordWrap(bool on);
    void applyScheme(const Settings& settings);
    // The name at the input line's caret, as the quote mask says (Shift+click
    // on a nick or a tab).
    void quoteIntoInput(const QByteArray& name);

private:
    void addPage(int index);
    void removePage(int index);
    void movePage(int from, int to);
    void showActive(int index);
    void tabPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void followNickList(ConversationPage* page);
    void followLinks(ConversationPage* page, bool serverWindow);

    Client& m_client;
    WindowRegistry& m_windows;
    MultiRowTabBar* m_tabBar;
    InputLine* m_input;
    ConversationMenus* m_menus;
    const SmileyPictures* m_smileys;
    // Set while the tab strip is moved to follow the registry, whose own
    // signals must not be sent back to it.
    bool m_followingRegistry = false;
};
