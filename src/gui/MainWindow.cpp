#include "MainWindow.h"

#include "ChannelListView.h"
#include "CommandsMenu.h"
#include "ConversationMenus.h"
#include "ConversationPage.h"
#include "ConversationView.h"
#include "CountdownOverlay.h"
#include "DesktopNotifier.h"
#include "InputLine.h"
#include "MultiLineDialog.h"
#include "MultiRowTabBar.h"
#include "NickListView.h"
#include "Notifications.h"
#include "PopupManager.h"
#include "StatusSwatch.h"
#include "app/Client.h"
#include "app/IdlePass.h"
#include "input/CommandInterpreter.h"
#include "irc/ConnectionTimers.h"
#include "irc/IrcConnection.h"
#include "notify/SoundEvents.h"
#include "output/ColourClass.h"
#include "output/OutputPipeline.h"
#include "output/StatusPanels.h"
#include "output/TabStripInput.h"
#include "output/WindowMenus.h"
#include "output/WindowRegistry.h"
#include "text/Cp1251.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString text(const QByteArray& bytes) {
    return Cp1251::toUnicode(bytes);
}

} // namespace

MainWindow::MainWindow(Client& client, QWidget* parent)
    : QMainWindow(parent), m_client(client), m_windows(*client.windows()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Client::versionText());
    setMinimumSize(411, 186);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabBar = new MultiRowTabBar(central);
    m_tabBar->setObjectName(QStringLiteral("PageControl1"));
    m_stack = new QStackedWidget(central);
    m_input = new InputLine(m_client, central);
    if (m_client.settings().input) {
        layout->addWidget(m_tabBar);
        layout->addWidget(m_stack, 1);
        layout->addWidget(m_input);
    } else {
        // Input line on top: the tabs move to the bottom edge of the pages.
        layout->addWidget(m_input);
        layout->addWidget(m_stack, 1);
        layout->addWidget(m_tabBar);
        m_tabBar->setTabsAtBottom(true);
    }
    setCentralWidget(central);

    createMenus();
    m_menus = new ConversationMenus(m_client, this);
    connect(m_menus, &ConversationMenus::awayRequested, this, [this] { m_client.awayCommand(); });
    createStatusBar();

    for (int i = 0; i < m_windows.count(); ++i)
        addPage(i);
    showActive(m_windows.activeIndex());
    // The server window is never closed, so its view keeps the countdown.
    m_countdown = new CountdownOverlay(page(0)->view()->viewport());
    connect(m_client.timers(), &ConnectionTimers::countdownShown, m_countdown, &CountdownOverlay::setNumber);
    connect(&m_windows, &WindowRegistry::windowAdded, this, &MainWindow::addPage);
    connect(&m_windows, &WindowRegistry::windowRemoved, this, &MainWindow::removePage);
    connect(&m_windows, &WindowRegistry::windowMoved, this, &MainWindow::movePage);
    connect(&m_windows, &WindowRegistry::windowRenamed, this,
            [this](int index) { m_tabBar->setTabText(index, text(m_windows.caption(index))); });
    connect(&m_windows, &WindowRegistry::activeChanged, this, &MainWindow::showActive);
    connect(&m_windows, &WindowRegistry::tabMarkChanged, m_tabBar, &MultiRowTabBar::setTabMark);
    connect(&m_windows, &WindowRegistry::currentTargetChanged, this,
            [this](const QByteArray& target) { m_statusPanels[2]->setText(text(StatusPanels::targetText(target))); });
    connect(&m_windows, &WindowRegistry::focusInputLineRequested, this, &MainWindow::focusInputLine);

    connect(m_tabBar, &MultiRowTabBar::currentChanged, this, [this](int index) {
        if (!m_followingRegistry)
            m_windows.tabChanged(index);
    });
    connect(m_tabBar, &MultiRowTabBar::tabPressed, this, &MainWindow::tabPressed);
    connect(m_tabBar, &MultiRowTabBar::tabMoveRequested, this,
            [this](int from, int to) { m_windows.moveTab(from, to); });
    connect(m_tabBar, &MultiRowTabBar::contextMenuRequested, this,
            [this](int, const QPoint& globalPos) { m_menus->showTabMenu(page(m_windows.activeIndex()), globalPos); });

    m_client.output()->setFrameState(this);
    m_client.setShiftHeld([] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); });
    m_client.setOpenDocument([](const QString& document) {
        QDesktopServices::openUrl(QFileInfo(document).isAbsolute() ? QUrl::fromLocalFile(document)
                                                                   : QUrl::fromUserInput(document));
    });
    connect(m_input, &InputLine::multiLineRequested, this, &MainWindow::openMultiLineSender);
    // Minimizing to the tray arrives with the frame; until then Esc minimizes.
    connect(m_input, &InputLine::minimizeRequested, this, &QWidget::showMinimized);
    connect(m_input, &InputLine::statusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text, 5000); });
    connect(m_input, &InputLine::pageScrollRequested, this, [this](int direction) {
        if (ConversationPage* active = page(m_windows.activeIndex()))
            active->view()->verticalScrollBar()->triggerAction(direction < 0 ? QAbstractSlider::SliderPageStepSub
                                                                             : QAbstractSlider::SliderPageStepAdd);
    });
    // Holding Shift keeps every view where it is while lines arrive.
    qApp->installEventFilter(this);

    followIdlePass();
    createPopups();
    connect(m_client.soundEvents(), &SoundEvents::flashRequested, this,
            [this] { QApplication::alert(this, SoundEvents::kFlashIntervalMs); });
    applyColours();
    // Word Wrap off at start acts like the menu command: on the server window,
    // which already exists; windows made later wrap as every new one does.
    if (!m_client.settings().wordwrap)
        toggleWordWrap();
    applyGeometry();
}

MainWindow::~MainWindow() {
    m_client.idlePass()->stop();
    if (m_client.output())
        m_client.output()->setPopupNotifier(nullptr);
    // The client outlives the window; a line printed afterwards must not ask
    // a window that is gone.
    if (m_client.output() && m_client.output()->frameState() == this)
        m_client.output()->setFrameState(nullptr);
    m_client.setShiftHeld({});
    m_client.setOpenDocument({});
}

bool MainWindow::isInputLineEmpty() const {
    return m_input->text().isEmpty();
}

bool MainWindow::isMinimizedToTray() const {
    return false;
}

bool MainWindow::isForeground() const {
    return isActiveWindow();
}

void MainWindow::openMultiLineSender(const QList<QByteArray>& lines) {
    auto* dialog = new MultiLineDialog(m_client, lines, this);
    dialog->open();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // Tab keys and Ctrl+F4 belong to the window, whoever has the focus.
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if ((key->key() == Qt::Key_Tab && mods == Qt::ControlModifier) ||
            (key->key() == Qt::Key_Backtab && mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
            m_windows.tabChanged(m_windows.neighbourTab(key->key() == Qt::Key_Tab));
            return true;
        }
        if (key->key() == Qt::Key_F4 && mods == Qt::ControlModifier) {
            m_windows.closeActiveTab();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Shift)
            m_client.output()->setScrollHold(event->type() == QEvent::KeyPress);
    } else if (event->type() == QEvent::ApplicationStateChange) {
        // Key releases while another program has the keyboard never reach
        // us: a Shift let go there would hold every view for good.
        m_client.output()->setScrollHold(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    }
    return QMainWindow::eventFilter(watched, event);
}

ConversationPage* MainWindow::page(int index) const {
    return qobject_cast<ConversationPage*>(m_stack->widget(index));
}

void MainWindow::createMenus() {
    Settings& s = m_client.settings();

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    IrcConnection* connection = m_client.connection();
    QAction* connectItem = file->addAction(text(connection->texts().connectCaption));
    connectItem->setObjectName(QStringLiteral("Connect1"));
    connect(connectItem, &QAction::triggered, this, [this] { m_client.connectCommand(); });
    connect(connection, &IrcConnection::connectCaptionChanged, connectItem,
            [connectItem](const QByteArray& caption) { connectItem->setText(text(caption)); });
    file->addSeparator();
    QAction* sound = file->addAction(QStringLiteral("Enable Sound"));
    sound->setObjectName(QStringLiteral("EnableSound1"));
    sound->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    sound->setCheckable(true);
    sound->setChecked(s.enableSound);
    connect(sound, &QAction::toggled, this,
            [this](bool on) { m_client.soundEvents()->setSoundEnabled(m_client.settings(), on); });
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // The away command's hidden item: F10 works whatever has the focus.
    QAction* away = new QAction(QStringLiteral("Away"), this);
    away->setObjectName(QStringLiteral("Away3"));
    away->setShortcut(QKeySequence(Qt::Key_F10));
    away->setShortcutContext(Qt::WindowShortcut);
    connect(away, &QAction::triggered, this, [this] { m_client.awayCommand(); });
    addAction(away);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    QMenu* colours = view->addMenu(QStringLiteral("Colors"));
    m_colourModes = new QActionGroup(this);
    const char* modeNames[] = {"Monochrome", "Colored", "ANSI"};
    for (int mode = 0; mode < 3; ++mode) {
        QAction* item = colours->addAction(QString::fromLatin1(modeNames[mode]));
        item->setObjectName(QString::fromLatin1(modeNames[mode]) + QStringLiteral("1"));
        item->setCheckable(true);
        item->setChecked(s.colorScheme == mode);
        item->setData(mode);
        m_colourModes->addAction(item);
    }
    connect(m_colourModes, &QActionGroup::triggered, this,
            [this](QAction* item) { m_client.settings().colorScheme = item->data().toInt(); });

    QMenu* output = view->addMenu(QStringLiteral("Output Mode"));
    m_outputModes = new QActionGroup(this);
    for (const bool debug : {false, true}) {
        QAction* item = output->addAction(debug ? QStringLiteral("Debug") : QStringLiteral("Normal"));
        item->setObjectName(debug ? QStringLiteral("Debug1") : QStringLiteral("Normal1"));
        item->setCheckable(true);
        item->setChecked(s.hackerMode == debug);
        item->setData(debug);
        m_outputModes->addAction(item);
    }
    connect(m_outputModes, &QActionGroup::triggered, this,
            [this](QAction* item) { m_client.settings().hackerMode = item->data().toBool(); });
    view->addSeparator();

    m_wordWrap = view->addAction(QStringLiteral("Word Wrap"));
    m_wordWrap->setObjectName(QStringLiteral("Wordwrap1"));
    m_wordWrap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    m_wordWrap->setCheckable(true);
    m_wordWrap->setChecked(s.wordwrap);
    connect(m_wordWrap, &QAction::triggered, this, &MainWindow::toggleWordWrap);

    m_multipage = view->addAction(QStringLiteral("Multipage Mode"));
    m_multipage->setObjectName(QStringLiteral("Pause1"));
    m_multipage->setCheckable(true);
    m_multipage->setChecked(s.tabbed);
    connect(m_multipage, &QAction::triggered, this, &MainWindow::toggleMultipage);

    m_autoscroll = view->addAction(QStringLiteral("Autoscroll"));
    m_autoscroll->setObjectName(QStringLiteral("Autoscroll1"));
    m_autoscroll->setCheckable(true);
    m_autoscroll->setChecked(s.autoScroll);
    connect(m_autoscroll, &QAction::triggered, this, &MainWindow::toggleAutoscroll);

    createPopupMenu(view);

    QAction* clear = view->addAction(QStringLiteral("Clear Screen"));
    clear->setObjectName(QStringLiteral("Clearscreen1"));
    clear->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    connect(clear, &QAction::triggered, this, &MainWindow::clearScreen);

    m_commandsMenu = new CommandsMenu(m_client, menuBar(), this);
}

void MainWindow::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    m_swatch = new StatusSwatch(bar);
    bar->addWidget(m_swatch);
    m_statusPanels[0] = nullptr;
    for (int i = 1; i < int(StatusPanels::kWidths.size()); ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(StatusPanels::kWidths[i]);
        const StatusPanels::Hint hint = StatusPanels::hint(i, false, false);
        panel->setToolTip(text(hint.text));
        bar->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    IrcConnection* connection = m_client.connection();
    m_statusPanels[1]->setText(text(connection->texts().disconnected));
    connect(connection, &IrcConnection::statusTextChanged, m_statusPanels[1],
            [this](const QByteArray& status) { m_statusPanels[1]->setText(text(status)); });
    connect(connection, &IrcConnection::busyChanged, this, [this](bool busy) {
        // Only the cursor this window set is taken back; dialogs keep theirs.
        if (busy == m_busyCursor)
            return;
        m_busyCursor = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    m_swatch->setColours(m_client.settings().foreColor, m_client.settings().backColor);
}

void MainWindow::createPopups() {
    m_popups = new PopupManager(m_client.settings(), this);
    m_desktopNotifier = new DesktopNotifier(m_client.settings(), QDBusConnection::sessionBus(), this);
    m_notifications = new Notifications(m_client.settings(), m_popups, m_desktopNotifier, this);
    m_client.output()->setPopupNotifier(m_notifications);
    connect(m_popups, &PopupManager::conversationRequested, this, &MainWindow::showConversation);
    connect(m_desktopNotifier, &DesktopNotifier::conversationRequested, this, &MainWindow::showConversation);
}

void MainWindow::showConversation(const QByteArray& window) {
    wakeUp();
    const int index = m_windows.findWindow(window);
    if (index >= 0 && index != m_windows.activeIndex())
        m_windows.tabChanged(index);
}

bool MainWindow::event(QEvent* event) {
    // The user is here: the popups have done their work.
    if (event->type() == QEvent::WindowActivate && m_popups)
        m_popups->closeAll();
    return QMainWindow::event(event);
}

void MainWindow::createPopupMenu(QMenu* view) {
    QMenu* menu = view->addMenu(QStringLiteral("Popup Messages"));
    menu->setObjectName(QStringLiteral("PopupMessages1"));
    Settings& s = m_client.settings();
    struct Item {
        const char* text;
        const char* objectName;
        bool Settings::*setting;
        int group;
    };
    const Item items[] = {
        {"Never", "Never1", &Settings::popupNever, 0},
        {"Popup Always", "Always1", &Settings::popupAlways, 0},
        {"Tray Minimized Only", "ray1", &Settings::popupTrayOnly, 0},
        {"Tray Minimized Or No Focus", "Ifnofocus1", &Settings::popupNoFocus, 0},
        {"All Messages", "Allmessages1", &Settings::popupAll, 1},
        {"Active Channel Only", "Activechannelonly1", &Settings::popupActive, 1},
        {"Inactive Channel(s) Only", "Inactivechannelonly1", &Settings::popupInactive, 1},
        {"Private Only", "PrivateOnly1", &Settings::popupPrivateOnly, 1},
    };
    QActionGroup* groups[2] = {new QActionGroup(menu), new QActionGroup(menu)};
    QList<std::pair<QAction*, bool Settings::*>> members[2];
    for (const Item& item : items) {
        if (item.group == 1 && members[1].isEmpty())
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setObjectName(QString::fromLatin1(item.objectName));
        action->setCheckable(true);
        groups[item.group]->addAction(action);
        members[item.group].append({action, item.setting});
    }
    for (int g = 0; g < 2; ++g) {
        // The stored flags applied in menu order: the last one set wins.
        for (const auto& [action, setting] : members[g])
            if (s.*setting)
                action->setChecked(true);
        if (QAction* checked = groups[g]->checkedAction())
            for (const auto& [action, setting] : members[g])
                s.*setting = action == checked;
        const QList<std::pair<QAction*, bool Settings::*>> group = members[g];
        connect(groups[g], &QActionGroup::triggered, this, [this, group](QAction* chosen) {
            for (const auto& [action, setting] : group)
                m_client.settings().*setting = action == chosen;
        });
    }
}

void MainWindow::followIdlePass() {
    IdlePass* pass = m_client.idlePass();
    connect(pass, &IdlePass::captionChanged, this,
            [this](const QByteArray& caption) { setWindowTitle(text(caption)); });
    connect(pass, &IdlePass::statusTextRefreshed, this, [this](int panel, const QByteArray& status) {
        QLabel* label = m_statusPanels.at(panel);
        const QString shown = text(status);
        // Rewriting a label relayouts the status bar; most passes change nothing.
        if (label && label->text() != shown)
            label->setText(shown);
    });
    pass->start();
}

void MainWindow::addPage(int index) {
    ConversationWindow* window = m_windows.window(index);
    auto* page = new ConversationPage(window, m_client.settings(), m_stack);
    if (m_windows.kind(index) == WindowKind::ChannelListWindow) {
        auto* list = new ChannelListView(m_client.channelList(), m_client.settings(), page);
        connect(list, &ChannelListView::joinRequested, this,
                [this](const QByteArray& channel) { m_client.menus()->joinListedChannel(channel); });
        page->showChannelList(list);
    }
    connect(page, &ConversationPage::nickListWidthChanged, this,
            [this](int width) { m_client.settings().usersWidth = width; });
    if (NickListView* list = page->nickListView()) {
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
    QScrollBar* thumb = page->view()->verticalScrollBar();
    connect(thumb, &QScrollBar::sliderMoved, this, [this](int position) { m_client.output()->thumbTracked(position); });
    connect(thumb, &QScrollBar::sliderReleased, this, [this] { m_client.output()->thumbReleased(); });
    m_stack->insertWidget(index, page);
    m_tabBar->insertTab(index, text(window->name()), window->tabMark());
}

void MainWindow::removePage(int index) {
    QWidget* widget = m_stack->widget(index);
    m_followingRegistry = true;
    m_tabBar->removeTab(index);
    m_followingRegistry = false;
    m_stack->removeWidget(widget);
    delete widget;
}

void MainWindow::movePage(int from, int to) {
    QWidget* widget = m_stack->widget(from);
    m_stack->removeWidget(widget);
    m_stack->insertWidget(to, widget);
    m_followingRegistry = true;
    m_tabBar->moveTab(from, to);
    m_followingRegistry = false;
    showActive(m_windows.activeIndex());
}

void MainWindow::showActive(int index) {
    m_followingRegistry = true;
    m_tabBar->setCurrentIndex(index);
    m_followingRegistry = false;
    m_stack->setCurrentIndex(index);
}

void MainWindow::tabPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const auto which = button == Qt::MiddleButton ? TabStripInput::Button::Middle
                       : button == Qt::LeftButton ? TabStripInput::Button::Left
                                                  : TabStripInput::Button::Right;
    const TabMouseAction action = TabStripInput::mouseAction(
        which, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier, m_client.settings().middleCloseTab);
    if (const std::optional<QByteArray> quote = m_windows.tabPressed(index, action))
        quoteIntoInput(*quote);
}

void MainWindow::quoteIntoInput(const QByteArray& name) {
    const QByteArray previous = Cp1251::fromUnicode(m_input->text());
    m_input->setText(text(TabStripInput::quoteInput(m_client.settings().quoteMask, name, previous)));
    m_input->end(false);
    m_windows.focusInputLine();
}

void MainWindow::focusInputLine() {
    // The registry has checked its part of the rule; the foreground is ours.
    if (isActiveWindow())
        m_input->setFocus();
}

void MainWindow::toggleMultipage() {
    const auto answer =
        QMessageBox::question(this, QStringLiteral("Quorvel"), QStringLiteral("Are you sure to change window mode?"),
                              QMessageBox::Yes | QMessageBox::No);
    Settings& s = m_client.settings();
    if (answer == QMessageBox::Yes) {
        m_windows.setMultipageMode(!s.tabbed);
    }
    m_multipage->setChecked(s.tabbed);
}

void MainWindow::toggleWordWrap() {
    Settings& s = m_client.settings();
    s.wordwrap = m_wordWrap->isChecked();
    for (int i = 0; i < m_stack->count(); ++i)
        page(i)->view()->setWordWrap(s.wordwrap);
}

void MainWindow::clearScreen() {
    // The channel list's grid arrives with the channel list itself.
    m_windows.clearWindow(m_windows.activeIndex());
}

void MainWindow::toggleAutoscroll() {
    m_client.output()->setAutoScroll(m_autoscroll->isChecked());
}

void MainWindow::applyColours() {
    const Settings& s = m_client.settings();
    for (int i = 0; i < m_stack->count(); ++i)
        page(i)->applyScheme(s);
    m_input->setFont(ConversationPage::settingsFont(s));
    QPalette p = m_input->palette();
    p.setColor(QPalette::Text, QColor::fromRgb(schemeColour(s.activeScheme, ColourClass::Text)));
    p.setColor(QPalette::Base, QColor::fromRgb(schemeBackground(s.activeScheme)));
    m_input->setPalette(p);
    m_countdown->setBackground(QColor::fromRgb(schemeBackground(s.activeScheme)));
}

void MainWindow::applyGeometry() {
    const Settings& s = m_client.settings();
    if (s.alwaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Below 255 the window is translucent, with the low 8 bits as opacity.
    if (s.opacity < 255)
        setWindowOpacity((s.opacity & 0xFF) / 255.0);
    // A hand-edited or damaged file must not give a window larger than the
    // screen (the window system refuses absurd sizes) or one nobody can see.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(s.left, s.top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
    const int width = std::clamp(s.width, minimumWidth(), std::max(minimumWidth(), area.width()));
    const int height = std::clamp(s.height, minimumHeight(), std::max(minimumHeight(), area.height()));
    const int left = std::clamp(s.left, area.left(), std::max(area.left(), area.right() - width + 1));
    const int top = std::clamp(s.top, area.top(), std::max(area.top(), area.bottom() - height + 1));
    setGeometry(left, top, width, height);
    if (s.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::storeGeometry() {
    Settings& s = m_client.settings();
    // A maximized window keeps the size it will come back to, so the next
    // start does not open a maximized-size normal window.
    const QRect bounds = isMaximized() ? normalGeometry() : geometry();
    s.maximized = isMaximized();
    s.left = bounds.x();
    s.top = bounds.y();
    s.width = bounds.width();
    s.height = bounds.height();
    s.opacity = qRound(windowOpacity() * 255);
}

void MainWindow::runDeferredStartup() {
    if (!m_startupPending)
        return;
    m_startupPending = false;
    // The Options dialog of the first run joins this sequence with the dialog.
    if (m_client.settings().autoConnect)
        m_client.connectCommand();
}

void MainWindow::wakeUp() {
    // Back from the task bar as it was: a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::closeWithoutQuestions() {
    m_closeWithoutQuestions = true;
    // Qt ignores close() while a close is being asked about; answer for the user.
    if (m_exitQuestion) {
        m_exitQuestion->done(QMessageBox::Yes);
        return;
    }
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    if (!m_closeWithoutQuestions && m_client.needsExitConfirmation()) {
        auto* question = new QMessageBox(
            QMessageBox::Question, QStringLiteral("Quorvel"),
            QStringLiteral("You are now connected to a IRC server. The connection will be closed. Continue?"),
            QMessageBox::Yes | QMessageBox::No, this);
        question->setObjectName(QStringLiteral("ExitQuestion"));
        m_exitQuestion = question;
        const int answer = question->exec();
        delete question;
        if (answer != QMessageBox::Yes && !m_closeWithoutQuestions) {
            event->ignore();
            return;
        }
    }
    runCloseSequence();
    event->accept();
}

void MainWindow::runCloseSequence() {
    m_closed = true;
    storeGeometry();
    m_client.shutdown();
}
