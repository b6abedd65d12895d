#include "conversation/PageStack.h"

#include "app/Client.h"
#include "conversation/ChannelListView.h"
#include "conversation/ConversationMenus.h"
#include "conversation/ConversationPage.h"
#include "conversation/ConversationView.h"
#include "conversation/InputLine.h"
#include "conversation/NickListView.h"
#include "conversation/ViewLinks.h"
#include "frame/MultiRowTabBar.h"
#include "output/OutputPipeline.h"
#include "output/TabStripInput.h"
#include "output/TextLinks.h"
#include "output/WindowMenus.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScrollBar>
#include <QUrl>

namespace {
QString text(const QByteArray& bytes) {
    return Text::toUnicode(bytes);
}
} // namespace

PageStack::PageStack(Client& client, MultiRowTabBar* tabBar, InputLine* input, ConversationMenus* menus,
                     const SmileyPictures* smileys, QWidget* parent)
    : QStackedWidget(parent), m_client(client), m_windows(*client.windows()), m_tabBar(tabBar), m_input(input),
      m_menus(menus), m_smileys(smileys) {
    for (int i = 0; i < m_windows.count(); ++i)
        addPage(i);
    showActive(m_windows.activeIndex());
    connect(&m_windows, &WindowRegistry::windowAdded, this, &PageStack::addPage);
    connect(&m_windows, &WindowRegistry::windowRemoved, this, &PageStack::removePage);
    connect(&m_windows, &WindowRegistry::windowMoved, this, &PageStack::movePage);
    connect(&m_windows, &WindowRegistry::windowRenamed, this,
            [this](int index) { m_tabBar->setTabText(index, text(m_windows.caption(index))); });
    connect(&m_windows, &WindowRegistry::activeChanged, this, &PageStack::showActive);
    connect(&m_windows, &WindowRegistry::tabMarkChanged, m_tabBar, &MultiRowTabBar::setTabMark);

    connect(m_tabBar, &MultiRowTabBar::currentChanged, this, [this](int index) {
        if (!m_followingRegistry)
            m_windows.tabChanged(index);
    });
    connect(m_tabBar, &MultiRowTabBar::tabPressed, this, &PageStack::tabPressed);
    connect(m_tabBar, &MultiRowTabBar::tabMoveRequested, this,
            [this](int from, int to) { m_windows.moveTab(from, to); });
    connect(m_tabBar, &MultiRowTabBar::contextMenuRequested, this,
            [this](int, const QPoint& globalPos) { m_menus->showTabMenu(activePage(), globalPos); });
}

ConversationPage* PageStack::page(int index) const {
    return qobject_cast<ConversationPage*>(widget(index));
}

ConversationPage* PageStack::activePage() const {
    return page(m_windows.activeIndex());
}

void PageStack::setWordWrap(bool on) {
    for (int i = 0; i < count(); ++i)
        page(i)->view()->setWordWrap(on);
}

void PageStack::applyScheme(const Settings& settings) {
    for (int i = 0; i < count(); ++i)
        page(i)->applyScheme(settings);
}

void PageStack::addPage(int index) {
    ConversationWindow* window = m_windows.window(index);
    auto* page = new ConversationPage(window, m_client.settings(), this);
    page->view()->setSmileys(m_smileys);
    if (m_windows.kind(index) == WindowKind::ChannelListWindow) {
        auto* list = new ChannelListView(m_client.channelList(), m_client.settings(), page);
        connect(list, &ChannelListView::joinRequested, this,
                [this](const QByteArray& channel) { m_client.menus()->joinListedChannel(channel); });
        page->showChannelList(list);
    }
    connect(page, &ConversationPage::nickListWidthChanged, this,
            [this](int width) { m_client.settings().usersWidth = width; });
    followNickList(page);
    followLinks(page, index == 0);
    ConversationView* view = page->view();
    connect(view, &ConversationView::selectionFinished, this, [this, view] {
        if (m_client.settings().autoSelection && !m_client.output()->isPrinting())
            view->copy();
    });
    QScrollBar* thumb = view->verticalScrollBar();
    connect(thumb, &QScrollBar::sliderMoved, this, [this](int position) { m_client.output()->thumbTracked(position); });
    connect(thumb, &QScrollBar::sliderReleased, this, [this] { m_client.output()->thumbReleased(); });
    insertWidget(index, page);
    m_tabBar->insertTab(index, text(window->name()), window->tabMark());
}

void PageStack::followNickList(ConversationPage* page) {
    NickListView* list = page->nickListView();
    if (!list)
        return;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, page, list](const QPoint& pos) { m_menus->showNickMenu(page, list->mapToGlobal(pos)); });
    connect(list, &QListWidget::itemClicked, list,
            [list] { list->setToolTip(text(WindowMenus::nickHint(list->selectedEntry()))); });
    connect(list, &QListWidget::itemPressed, this, [this, list] {
        if ((QApplication::mouseButtons() & Qt::LeftButton) &&
            (QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
            const QByteArray nick = list->model()->withoutPrefix(list->selectedEntry());
            if (!nick.isEmpty())
                quoteIntoInput(nick);
        }
    });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, list] { m_windows.openPrivateWindow(list->selectedEntry()); });
}

void PageStack::followLinks(ConversationPage* page, bool serverWindow) {
    auto* links = new ViewLinks(page->view(), m_client.settings(), m_windows, serverWindow);
    connect(links, &ViewLinks::quoteRequested, this, &PageStack::quoteIntoInput);
    connect(links, &ViewLinks::targetRequested, this,
            [this](const QByteArray& name) { m_windows.setCurrentTarget(name); });
    connect(links, &ViewLinks::channelMenuRequested, m_menus, &ConversationMenus::showChannelMenu);
    connect(links, &ViewLinks::nickMenuRequested, this, [this, page](const QByteArray& nick, const QPoint& at) {
        m_menus->showNickMenuFor(nick, page->window()->name(), at);
    });
    connect(links, &ViewLinks::addressRequested, this, [this](const QByteArray& address) {
        m_input->setFocus();
        // Only web and mail addresses and local folders, checked after they
        // are made: a stranger's file or "javascript:" is never handed on.
        const QByteArray openable = TextLinks::openableAddress(address);
        if (!openable.isEmpty())
            QDesktopServices::openUrl(QUrl(text(openable), QUrl::StrictMode));
    });
    connect(links, &ViewLinks::closeTabRequested, &m_windows, &WindowRegistry::closeActiveTab);
}

void PageStack::removePage(int index) {
    QWidget* gone = widget(index);
    m_followingRegistry = true;
    m_tabBar->removeTab(index);
    m_followingRegistry = false;
    removeWidget(gone);
    delete gone;
}

void PageStack::movePage(int from, int to) {
    QWidget* moved = widget(from);
    removeWidget(moved);
    insertWidget(to, moved);
    m_followingRegistry = true;
    m_tabBar->moveTab(from, to);
    m_followingRegistry = false;
    showActive(m_windows.activeIndex());
}

void PageStack::showActive(int index) {
    m_followingRegistry = true;
    m_tabBar->setCurrentIndex(index);
    m_followingRegistry = false;
    setCurrentIndex(index);
}

void PageStack::tabPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const auto which = button == Qt::MiddleButton ? TabStripInput::Button::Middle
                       : button == Qt::LeftButton ? TabStripInput::Button::Left
                                                  : TabStripInput::Button::Right;
    const TabMouseAction action = TabStripInput::mouseAction(
        which, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier, m_client.settings().middleCloseTab);
    if (const std::optional<QByteArray> quote = m_windows.tabPressed(index, action))
        quoteIntoInput(*quote);
}

void PageStack::quoteIntoInput(const QByteArray& name) {
    const QByteArray previous = Text::fromUnicode(m_input->text());
    m_input->setText(text(TabStripInput::quoteInput(m_client.settings().quoteMask, name, previous)));
    m_input->end(false);
    m_windows.focusInputLine();
}
