/*
 * Builds the main window and keeps it in step with the client: a tab bar, a stack of conversation
 * pages and an input line, with menus, tool bar, status bar, tray icon, popups and dialogs around
 * them. The client's WindowRegistry drives the pages: its signals add, remove, move, rename and
 * activate them. Tab bar actions go back to the registry, and m_followingRegistry stops the two
 * from echoing each other. Settings live in the client; they are read at start and written back as
 * the user changes them. Closing goes through FrameLifecycle, which chooses between accepting,
 * minimizing to the tray, asking, or starting a shutdown whose end closes the window again.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "AppIcon.h"
#include "ChannelListView.h"
#include "ColourPickerDialog.h"
#include "CommandsMenu.h"
#include "ConversationMenus.h"
#include "ConversationPage.h"
#include "ConversationView.h"
#include "CountdownOverlay.h"
#include "DccWindows.h"
#include "DesktopNotifier.h"
#include "FindDialog.h"
#include "InputBoxDialog.h"
#include "InputLine.h"
#include "LanguageMenu.h"
#include "MainMenuBar.h"
#include "MainToolBar.h"
#include "MainWindowCaptions.h"
#include "MultiLineDialog.h"
#include "MultiRowTabBar.h"
#include "NickListView.h"
#include "Notifications.h"
#include "PopupManager.h"
#include "StatusSwatch.h"
#include "TrayIcon.h"
#include "ViewLinks.h"
#include "app/Client.h"
#include "app/IdlePass.h"
#include "app/ProgramFolder.h"
#include "icons/IconSet.h"
#include "input/CommandInterpreter.h"
#include "irc/ConnectionTimers.h"
#include "irc/IrcConnection.h"
#include "notify/SoundEvents.h"
#include "options/OptionsDialog.h"
#include "options/OptionsModel.h"
#include "output/ChannelListModel.h"
#include "output/ColourClass.h"
#include "output/OutputPipeline.h"
#include "output/StatusPanels.h"
#include "output/TabStripInput.h"
#include "output/TextLinks.h"
#include "output/WindowMenus.h"
#include "output/WindowOpacity.h"
#include "output/WindowRegistry.h"
#include "smileys/SmileyPicker.h"
#include "smileys/SmileyReplacer.h"
#include "text/Text.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {
// Converts the client's byte strings to Qt text with Text::toUnicode; captions, status texts and
// messages shown in widgets pass through here.
QString text(const QByteArray& bytes) {
    return Text::toUnicode(bytes);
}

} // namespace

// Builds the window in an order the members depend on. createMenus makes m_bar before the tool bar
// and the colour and DCC actions are wired to it. createStatusBar fills m_statusPanels before
// DccWindows takes panel 3. The smiley set is loaded before any page is added, pages exist before
// the countdown overlay is put on page 0, and m_countdown exists before applyColours sets its
// background.
MainWindow::MainWindow(Client& client, QWidget* parent)
    : QMainWindow(parent), m_client(client), m_windows(*client.windows()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Client::versionText());
    setMinimumSize(411, 186);

    setWindowIcon(AppIcon::icon());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_layout = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabBar = new MultiRowTabBar(central);
    m_tabBar->setObjectName(QStringLiteral("PageControl1"));
    m_stack = new QStackedWidget(central);
    m_input = new InputLine(m_client, central);
    // settings().input true puts the input line at the bottom, under the pages, with the tabs
    // above; besideInputLine and setInputOnTop read the flag the same way.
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
    // The tool bar is built on the menu bar's actions, so createMenus must have run first.
    m_toolBarWidget = new MainToolBar(*m_bar, this);
    m_toolBar = m_toolBarWidget;
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_toolBar->setVisible(m_client.settings().toolBar);
    // Sound is offered only when the client has sound events that can play; the idle pass repeats
    // this check, so the button follows later changes of canPlay.
    m_toolBarWidget->setSoundAvailable(m_client.soundEvents() && m_client.soundEvents()->canPlay());
    connect(m_toolBarWidget, &MainToolBar::closeActiveTabRequested, &m_windows, &WindowRegistry::closeActiveTab);
    // The tray icon gets two pictures from IconSet::tray, and the output pipeline uses it as its
    // blinker through setTrayBlinker.
    m_tray = new TrayIcon(IconSet::tray(false), IconSet::tray(true), this);
    connect(m_tray, &TrayIcon::restoreRequested, this, &MainWindow::restoreFromTray);
    connect(m_tray, &TrayIcon::webRequested, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(AboutDialog::kWeb))); });
    connect(m_tray, &TrayIcon::aboutRequested, this, &MainWindow::showAbout);
    connect(m_tray, &TrayIcon::exitRequested, this, &MainWindow::requestExit);
    // The tray tip follows the window title, which the idle pass rewrites.
    connect(this, &QWidget::windowTitleChanged, m_tray, &TrayIcon::setTip);
    m_client.output()->setTrayBlinker(m_tray);
    m_menus = new ConversationMenus(m_client, this);
    connect(m_menus, &ConversationMenus::awayRequested, this, [this] { m_client.awayCommand(); });
    createStatusBar();
    new LanguageMenu(m_client, m_bar->language);
    // The callback given to the DCC windows brings the main window back first if it sits in the
    // tray.
    m_dccWindows = new DccWindows(m_client, this, m_statusPanels[3], [this] {
        if (isMinimizedToTray())
            restoreFromTray();
    });
    connect(m_commandsMenu->dccSendFile(), &QAction::triggered, m_dccWindows, &DccWindows::openSend);
    new MainWindowCaptions(m_client, this, m_tray->menu());

    // Before the first window is filled: the pictures are made on the
    // background the input line shows.
    m_smileys.load(m_client.programFolder(), QColor::fromRgb(schemeBackground(m_client.settings().activeScheme)));
    // The replacer works on the set owned by m_smileys; the destructor takes it back from the
    // output pipeline before the window goes.
    m_smileyPath = std::make_unique<SmileyReplacer>(m_smileys.set());
    m_client.output()->setSmileyPath(m_smileyPath.get());
    m_input->setSmileys(&m_smileys);
    connect(m_input, &InputLine::smileyPickerRequested, this, &MainWindow::openSmileyPicker);
    connect(m_input, &InputLine::colourPickerRequested, this, &MainWindow::openColourPicker);
    connect(m_bar->colorConsole, &QAction::triggered, this, [this] { openColourPicker(false); });
    connect(m_bar->setLineColor, &QAction::triggered, this, [this] { openColourPicker(true); });

    // One page for each window the registry already holds, in registry order, so stack index, tab
    // index and registry index agree from the start.
    for (int i = 0; i < m_windows.count(); ++i)
        addPage(i);
    showActive(m_windows.activeIndex());
    // The server window is never closed, so its view keeps the countdown.
    m_countdown = new CountdownOverlay(page(0)->view()->viewport());
    connect(m_client.timers(), &ConnectionTimers::countdownShown, m_countdown, &CountdownOverlay::setNumber);
    // From here on the registry drives the pages; each handler keeps the same index in the stack,
    // the tab bar and the registry.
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

    // A tab picked by the user goes to the registry, which answers with activeChanged; while the
    // window is following the registry itself, the guard stops that change from being sent back.
    connect(m_tabBar, &MultiRowTabBar::currentChanged, this, [this](int index) {
        if (!m_followingRegistry)
            m_windows.tabChanged(index);
    });
    connect(m_tabBar, &MultiRowTabBar::tabPressed, this, &MainWindow::tabPressed);
    connect(m_tabBar, &MultiRowTabBar::tabMoveRequested, this,
            [this](int from, int to) { m_windows.moveTab(from, to); });
    // The tab menu opens for the active page, whichever tab was right-clicked; the tab index is
    // ignored.
    connect(m_tabBar, &MultiRowTabBar::contextMenuRequested, this,
            [this](int, const QPoint& globalPos) { m_menus->showTabMenu(page(m_windows.activeIndex()), globalPos); });

    // The output pipeline asks this window about its frame state; the destructor withdraws it
    // again.
    m_client.output()->setFrameState(this);
    // Shift is read from the live keyboard state, not from the last event, so the client gets the
    // state at the moment it asks.
    m_client.setShiftHeld([] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); });
    // Absolute paths open as local files; anything else goes to QUrl::fromUserInput, which for
    // example turns a bare host name into a web address.
    m_client.setOpenDocument([](const QString& document) {
        QDesktopServices::openUrl(QFileInfo(document).isAbsolute() ? QUrl::fromLocalFile(document)
                                                                   : QUrl::fromUserInput(document));
    });
    connect(m_input, &InputLine::multiLineRequested, this, &MainWindow::openMultiLineSender);
    connect(m_input, &InputLine::minimizeRequested, this, &MainWindow::minimizeAsClose);
    // Status bar messages disappear after 5000 ms.
    connect(m_input, &InputLine::statusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text, 5000); });
    connect(&m_client, &Client::statusMessage, this,
            [this](const QByteArray& message) { statusBar()->showMessage(text(message), 5000); });
    // A negative direction pages up and zero or positive pages down, on the active page only.
    connect(m_input, &InputLine::pageScrollRequested, this, [this](int direction) {
        if (ConversationPage* active = page(m_windows.activeIndex()))
            active->view()->verticalScrollBar()->triggerAction(direction < 0 ? QAbstractSlider::SliderPageStepSub
                                                                             : QAbstractSlider::SliderPageStepAdd);
    });
    // Holding Shift keeps every view where it is while lines arrive.
    qApp->installEventFilter(this);

    // The idle pass starts here, once the labels and the title it writes exist; the destructor
    // stops it first.
    followIdlePass();
    // Popups are made after the pages; changeEvent and restoreFromTray rely on m_popups existing.
    createPopups();
    connect(m_client.soundEvents(), &SoundEvents::flashRequested, this,
            [this] { QApplication::alert(this, SoundEvents::kFlashIntervalMs); });
    // Colours come last among the widgets: applyColours touches every page and m_countdown, made
    // above.
    applyColours();
    // Word Wrap off at start acts like the menu command: on the server window,
    // which already exists; windows made later wrap as every new one does.
    if (!m_client.settings().wordwrap)
        toggleWordWrap();
    // Geometry comes last and is clamped against the minimum size set at the top.
    applyGeometry();
}

// Undoes every link the constructor gave the client and its output pipeline, so nothing calls back
// into a deleted window. The idle pass is stopped first because its signals write to the labels
// and the title.
MainWindow::~MainWindow() {
    m_client.idlePass()->stop();
    // Popups draw the window's smiley pictures, which go with the window.
    if (m_popups)
        m_popups->destroyAll();
    if (m_client.output())
        m_client.output()->setSmileyPath(nullptr);
    if (m_client.output())
        m_client.output()->setTrayBlinker(nullptr);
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

// Reads FrameLifecycle's flag, which changeEvent sets and restoreFromTray clears, not the widget's
// visibility.
bool MainWindow::isMinimizedToTray() const {
    return m_frame.isInTray();
}

bool MainWindow::isForeground() const {
    return isActiveWindow();
}

// Opens the multi-line sender for the given lines; open() shows it window-modal and returns at
// once.
void MainWindow::openMultiLineSender(const QList<QByteArray>& lines) {
    auto* dialog = new MultiLineDialog(m_client, lines, this);
    // Whatever led to the dialog is done with once it closes, sent or not.
    connect(dialog, &QDialog::finished, m_input, &QLineEdit::clear);
    dialog->open();
}

// Installed on the application, so it sees events for every object: double clicks on the status
// bar, window-wide shortcuts and the Shift key. A handled event returns true and goes no further.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Double clicks on the status bar: the line colour, the server, the target.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_swatch) {
            openColourPicker(true);
            return true;
        }
        // openInputBox turns panel 1 into the server box and panel 2 into the target box.
        for (int panel = 1; panel <= 2; ++panel) {
            if (watched == m_statusPanels[panel]) {
                openInputBox(panel);
                return true;
            }
        }
        // A double click on panel 3 brings the DCC windows back.
        if (watched == m_statusPanels[3] && m_dccWindows) {
            m_dccWindows->bringBack();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // Tab keys and Ctrl+F4 belong to the window, whoever has the focus.
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        // Ctrl+Tab steps to the next tab; Ctrl+Shift+Tab reaches Qt as Backtab with both modifiers
        // and steps back. The modifiers must match exactly, so Ctrl+Alt+Tab passes through.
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
    // Shift down holds every view and Shift up lets go; this runs for every key event in any
    // window of the program, whether the main window is active or not.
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

// Null when the index is out of range or the widget is not a ConversationPage; callers such as
// searchAgain and pageScrollRequested check for that.
ConversationPage* MainWindow::page(int index) const {
    return qobject_cast<ConversationPage*>(m_stack->widget(index));
}

// Creates the menu bar and wires its actions; the constructor relies on m_bar and m_commandsMenu
// existing once it returns. Most actions write straight into the client's settings.
void MainWindow::createMenus() {
    m_bar = new MainMenuBar(m_client, this);
    m_commandsMenu = m_bar->commands;
    IrcConnection* connection = m_client.connection();
    QAction* connectItem = m_bar->connectItem;
    connect(connectItem, &QAction::triggered, this, [this] { m_client.connectCommand(); });
    // The Connect item shows whatever caption the connection announces.
    connect(connection, &IrcConnection::connectCaptionChanged, connectItem,
            [connectItem](const QByteArray& caption) { connectItem->setText(text(caption)); });
    connect(m_bar->enableSound, &QAction::toggled, this,
            [this](bool on) { m_client.soundEvents()->setSoundEnabled(m_client.settings(), on); });
    connect(m_bar->options, &QAction::triggered, this, [this] { openOptions(false); });
    connect(m_bar->soundSetup, &QAction::triggered, this, [this] { openOptions(true); });
    connect(m_bar->exit, &QAction::triggered, this, &MainWindow::requestExit);
    connect(m_bar->away, &QAction::triggered, this, [this] { m_client.awayCommand(); });
    // Each radio group carries its value in the action's data: an int scheme number for the colour
    // modes, a bool for the output modes.
    connect(m_bar->colourModes, &QActionGroup::triggered, this,
            [this](QAction* item) { m_client.settings().colorScheme = item->data().toInt(); });
    connect(m_bar->outputModes, &QActionGroup::triggered, this,
            [this](QAction* item) { m_client.settings().hackerMode = item->data().toBool(); });
    connect(m_bar->inputTop, &QAction::triggered, this, [this] { setInputOnTop(true); });
    connect(m_bar->inputBottom, &QAction::triggered, this, [this] { setInputOnTop(false); });
    connect(m_bar->toolbar, &QAction::triggered, this, [this](bool on) {
        m_client.settings().toolBar = on;
        m_toolBar->setVisible(on);
    });
    connect(m_bar->wordWrap, &QAction::triggered, this, &MainWindow::toggleWordWrap);
    connect(m_bar->multipage, &QAction::triggered, this, &MainWindow::toggleMultipage);
    connect(m_bar->autoscroll, &QAction::triggered, this, &MainWindow::toggleAutoscroll);
    connect(m_bar->alwaysOnTop, &QAction::triggered, this, &MainWindow::setAlwaysOnTop);
    connect(m_bar->clearScreen, &QAction::triggered, this, &MainWindow::clearScreen);
    connect(m_bar->increaseOpacity, &QAction::triggered, this, [this] { stepOpacity(true); });
    connect(m_bar->decreaseOpacity, &QAction::triggered, this, [this] { stepOpacity(false); });
    connect(m_bar->viewReadme, &QAction::triggered, this, &MainWindow::viewReadme);
    connect(m_bar->about, &QAction::triggered, this, &MainWindow::showAbout);
    // Both find actions are enabled here; searchAgain itself returns when there is nothing to
    // search for.
    m_bar->findText->setEnabled(true);
    m_bar->findNext->setEnabled(true);
    connect(m_bar->findText, &QAction::triggered, this, &MainWindow::openFind);
    connect(m_bar->findNext, &QAction::triggered, this, &MainWindow::searchAgain);
}

// Builds the status bar: the colour swatch first, then one fixed-width plain-text label for each
// entry of StatusPanels::kWidths after the first. Slot 0 of m_statusPanels stays null because the
// swatch takes that place, so any user of the array must skip or check index 0.
void MainWindow::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    m_swatch = new StatusSwatch(bar);
    bar->addWidget(m_swatch);
    m_statusPanels[0] = nullptr;
    // With, say, four widths, labels 1 to 3 are made, each with its tool tip from
    // StatusPanels::hint with both flags false.
    for (int i = 1; i < int(StatusPanels::kWidths.size()); ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFixedWidth(StatusPanels::kWidths[i]);
        const StatusPanels::Hint hint = StatusPanels::hint(i, false, false);
        panel->setToolTip(text(hint.text));
        bar->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    IrcConnection* connection = m_client.connection();
    // Panel 1 starts with the connection's disconnected text and then follows statusTextChanged.
    m_statusPanels[1]->setText(text(connection->texts().disconnected));
    connect(connection, &IrcConnection::statusTextChanged, m_statusPanels[1],
            [this](const QByteArray& status) { m_statusPanels[1]->setText(text(status)); });
    // QApplication keeps a stack of override cursors, so each set must be matched by one restore.
    // m_busyCursor records whether this window's entry is on that stack, and a repeated busy or
    // idle signal changes nothing.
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

// Minimizes because of a close or a request from the input line. The flag tells changeEvent,
// through FrameLifecycle::minimizeGoesToTray, that this minimize came from a close; the 500 ms
// timer clears it if no state change has used it by then.
void MainWindow::minimizeAsClose() {
    m_minimizeFromClose = true;
    showMinimized();
    // The state change may arrive later from the window system.
    QTimer::singleShot(500, this, [this] { m_minimizeFromClose = false; });
}

// Handles maximize and restore sizes and the move into the tray. Entering the maximized state
// records the normal size. A restore from maximized resets the window to that size, with width and
// height each less kRestoreShrink, once the window manager has finished. A fresh minimize may send
// the window to the tray.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    // Recorded only on the change into maximized, so later state changes while maximized keep the
    // size from before.
    if (isMaximized() && !before.testFlag(Qt::WindowMaximized))
        m_sizeBeforeMaximize = normalGeometry().size();
    if (FrameLifecycle::isRestoreFromMaximized(before.testFlag(Qt::WindowMaximized),
                                               before.testFlag(Qt::WindowMinimized), isMaximized(), isMinimized()) &&
        m_sizeBeforeMaximize.isValid()) {
        // After the window manager has set the restored size; one restore
        // may be announced twice (by the widget and by its window), so the
        // size is set, not reduced again.
        const QSize target =
            m_sizeBeforeMaximize - QSize(FrameLifecycle::kRestoreShrink, FrameLifecycle::kRestoreShrink);
        // Deferred to the event loop; the state check skips the resize if the window has been
        // maximized or minimized again in the meantime.
        QTimer::singleShot(0, this, [this, target] {
            if (windowState() == Qt::WindowNoState)
                resize(target);
        });
        return;
    }
    // Only a new minimize counts: a window that is not minimized, or is already in the tray, is
    // left alone.
    if (!isMinimized() || m_frame.isInTray())
        return;
    const Settings& s = m_client.settings();
    if (!FrameLifecycle::minimizeGoesToTray(s.toTray, s.xMinimize, m_minimizeFromClose))
        return;
    // The flag is used up here, so a later ordinary minimize is judged on its own.
    m_minimizeFromClose = false;
    // Without a tray the window stays minimized on the task bar: it must
    // never become unreachable.
    if (!m_tray->showIcon(windowTitle()))
        return;
    // Flashing and popups stop as the window leaves; the hide is queued so it happens after this
    // state-change handling has ended.
    m_client.soundEvents()->stopFlashing();
    m_frame.setInTray(true);
    m_popups->closeAll();
    QTimer::singleShot(0, this, &QWidget::hide);
}

// Brings the window back from the tray. Nothing happens while the About dialog is open or when no
// tray icon is shown. Blinking is stopped only if the trayBlinking setting is on.
void MainWindow::restoreFromTray() {
    if (!m_tray->isIconShown() || m_about)
        return;
    m_popups->closeAll();
    if (m_client.settings().trayBlinking)
        m_tray->stopBlinking();
    m_tray->hideIcon();
    m_frame.setInTray(false);
    // Only the minimized bit is cleared, so a window that was maximized comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Changing a window flag hides a shown window in Qt, so show() puts it back on screen.
void MainWindow::setAlwaysOnTop(bool on) {
    m_client.settings().alwaysOnTop = on;
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    show();
}

// top true puts the input line above the pages and is stored as settings().input false. All three
// widgets are taken out and added back in the new order, and the stack always keeps the stretch.
void MainWindow::setInputOnTop(bool top) {
    m_client.settings().input = !top;
    m_layout->removeWidget(m_input);
    m_layout->removeWidget(m_stack);
    m_layout->removeWidget(m_tabBar);
    if (top) {
        m_layout->addWidget(m_input);
        m_layout->addWidget(m_stack, 1);
        m_layout->addWidget(m_tabBar);
    } else {
        m_layout->addWidget(m_tabBar);
        m_layout->addWidget(m_stack, 1);
        m_layout->addWidget(m_input);
    }
    m_tabBar->setTabsAtBottom(top);
}

// Works in steps of 0 to 255: an opacity of 0.5 reads as qRound(127.5) = 128, and WindowOpacity
// picks the next step. The new value is applied, stored and shown as a percentage in panel 1, and
// the idle pass is then asked to hold the connection status that panel 1 normally shows.
void MainWindow::stepOpacity(bool up) {
    const int now = qRound(windowOpacity() * 255);
    const int next = up ? WindowOpacity::increased(now) : WindowOpacity::decreased(now);
    setWindowOpacity(next / 255.0);
    m_client.settings().opacity = next;
    m_statusPanels[1]->setText(text(WindowOpacity::percentText(next)));
    m_client.idlePass()->holdConnectionStatus();
}

// Opens the first readme found: in the program folder, then beside the executable, then under
// ../share/doc/quorvel next to it. If none exists, nothing happens.
void MainWindow::viewReadme() {
    // Beside the program, or where an installed copy keeps its documents.
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QStringList places = {
        QDir(m_client.programFolder()).filePath(QStringLiteral("readme.txt")),
        QDir(exeFolder).filePath(QStringLiteral("readme.txt")),
        QDir(exeFolder).filePath(QStringLiteral("../share/doc/quorvel/readme.txt")),
    };
    for (const QString& readme : places) {
        if (QFileInfo(readme).isFile()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(readme).absoluteFilePath()));
            return;
        }
    }
}

// Keeps a single About dialog. The tray is told while it is open, and restoreFromTray does nothing
// in the meantime; the destroyed signal, not finished, clears the tray's flag.
void MainWindow::showAbout() {
    if (m_about) {
        m_about->raise();
        return;
    }
    m_about = new AboutDialog(m_client, windowIcon(), this);
    m_tray->setAboutOpen(true);
    connect(m_about, &QObject::destroyed, this, [this] { m_tray->setAboutOpen(false); });
    m_about->open();
}

// Makes the find dialog once and reuses it, with its findNext signal going to runFind. With the
// channel list active, the last search text is dropped, so Find Next does nothing there until new
// text is entered.
void MainWindow::openFind() {
    if (!m_find) {
        m_find = new FindDialog(this);
        connect(m_find, &FindDialog::findNext, this, &MainWindow::runFind);
    }
    if (m_windows.isChannelListActive())
        m_searchText.clear();
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

// Takes the dialog's text, in the client's byte encoding, and its case and whole-word choices as
// the current search, then runs it.
void MainWindow::runFind() {
    m_searchText = Text::fromUnicode(m_find->text());
    m_searchCase = m_find->matchCase();
    m_searchWord = m_find->wholeWord();
    searchAgain();
}

// Searches forward on the active page from the last match. A miss clears m_searchText, so the next
// Find Next does nothing until runFind sets new text.
void MainWindow::searchAgain() {
    if (m_searchText.isEmpty())
        return;
    ConversationPage* active = page(m_windows.activeIndex());
    if (!active)
        return;
    // In the channel list, topics are searched from the row after the current one, or from row 0
    // when none is selected; for example, with row 4 current the search starts at row 5.
    if (ChannelListView* list = active->channelListView()) {
        ChannelListModel* model = m_client.channelList();
        const int from = list->currentIndex().isValid() ? list->currentIndex().row() + 1 : 0;
        const int found = model->findTopic(m_searchText, m_searchCase, from);
        if (found < 0) {
            m_searchText.clear();
            return;
        }
        list->selectRow(found);
        list->scrollTo(model->index(found, 0), QAbstractItemView::PositionAtTop);
        return;
    }
    ConversationView* view = active->view();
    qsizetype line = 0;
    int column = 0;
    // Forward from the end of what is selected (a previous match).
    if (const ConversationView::Position end = view->selectionEnd(); end.isValid()) {
        line = end.line;
        column = end.column;
    }
    const std::optional<TextLinks::Match> match =
        TextLinks::find(view->source()->lines(), line, column, m_searchText, m_searchCase, m_searchWord);
    if (!match) {
        m_searchText.clear();
        return;
    }
    // The match is selected, so the next search starts after it, and the view scrolls to its line.
    view->setSelection({match->line, match->start}, {match->line, match->start + match->length});
    view->showLine(match->line);
    view->setFocus();
}

// Joins window popups and desktop notifications under Notifications, which the output pipeline
// uses; both kinds can bring a conversation to the front through showConversation.
void MainWindow::createPopups() {
    m_popups = new PopupManager(m_client.settings(), this);
    m_popups->setSmileys(&m_smileys);
    m_desktopNotifier = new DesktopNotifier(m_client.settings(), QDBusConnection::sessionBus(), this);
    m_notifications = new Notifications(m_client.settings(), m_popups, m_desktopNotifier, this);
    m_client.output()->setPopupNotifier(m_notifications);
    connect(m_popups, &PopupManager::conversationRequested, this, &MainWindow::showConversation);
    // Dismissing a private popup also ends the tray blinking when blinking is on.
    connect(m_popups, &PopupManager::privatePopupDismissed, this, [this] {
        if (m_client.settings().trayBlinking)
            m_tray->stopBlinking();
    });
    connect(m_desktopNotifier, &DesktopNotifier::conversationRequested, this, &MainWindow::showConversation);
}

// Brings the window forward, from the tray if needed. It then switches to the named window if the
// registry knows it and it is not already active; an unknown name only wakes the window.
void MainWindow::showConversation(const QByteArray& window) {
    wakeUp();
    const int index = m_windows.findWindow(window);
    if (index >= 0 && index != m_windows.activeIndex())
        m_windows.tabChanged(index);
}

// Any activation closes all popups; m_popups is checked because it is made late in the
// constructor.
bool MainWindow::event(QEvent* event) {
    // The user is here: the popups have done their work.
    if (event->type() == QEvent::WindowActivate && m_popups)
        m_popups->closeAll();
    return QMainWindow::event(event);
}

// Connects the idle pass to the title, the status labels and the edit and sound states, then
// starts it.
void MainWindow::followIdlePass() {
    IdlePass* pass = m_client.idlePass();
    connect(pass, &IdlePass::captionChanged, this,
            [this](const QByteArray& caption) { setWindowTitle(text(caption)); });
    // The panel number indexes m_statusPanels; for panel 0 the label is null and the text is
    // dropped.
    connect(pass, &IdlePass::statusTextRefreshed, this, [this](int panel, const QByteArray& status) {
        QLabel* label = m_statusPanels.at(panel);
        const QString shown = text(status);
        // Rewriting a label relayouts the status bar; most passes change nothing.
        if (label && label->text() != shown)
            label->setText(shown);
    });
    connect(pass, &IdlePass::passed, this, [this] {
        m_input->updateEditItems();
        m_toolBarWidget->setSoundAvailable(m_client.soundEvents() && m_client.soundEvents()->canPlay());
    });
    pass->start();
}

// Makes the page for registry window index and puts it into the stack and the tab bar at that same
// index. The channel list window also gets a ChannelListView. Pages with a nick list get its menu,
// tool tip, Shift+click quoting and double-click private window. Every page gets link handling,
// automatic copying and scroll thumb tracking.
void MainWindow::addPage(int index) {
    ConversationWindow* window = m_windows.window(index);
    auto* page = new ConversationPage(window, m_client.settings(), m_stack);
    page->view()->setSmileys(&m_smileys);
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
        // A click sets the list's tool tip from the selected entry.
        connect(list, &QListWidget::itemClicked, list,
                [list] { list->setToolTip(text(WindowMenus::nickHint(list->selectedEntry()))); });
        // Shift with a left press quotes the nick, with its prefix removed, into the input line;
        // an empty result is ignored.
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
    ConversationView* view = page->view();
    // ViewLinks is told whether this is the server window, which is always index 0.
    auto* links = new ViewLinks(view, m_client.settings(), m_windows, index == 0);
    connect(links, &ViewLinks::quoteRequested, this, &MainWindow::quoteIntoInput);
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
    // With automatic selection on, a finished selection is copied, except while the pipeline is
    // printing.
    connect(view, &ConversationView::selectionFinished, this, [this, view] {
        if (m_client.settings().autoSelection && !m_client.output()->isPrinting())
            view->copy();
    });
    // Dragging the thumb reports each position to the output pipeline, and the release is reported
    // separately.
    QScrollBar* thumb = page->view()->verticalScrollBar();
    connect(thumb, &QScrollBar::sliderMoved, this, [this](int position) { m_client.output()->thumbTracked(position); });
    connect(thumb, &QScrollBar::sliderReleased, this, [this] { m_client.output()->thumbReleased(); });
    // The page goes into the stack and the tab bar only once it is fully wired.
    m_stack->insertWidget(index, page);
    m_tabBar->insertTab(index, text(window->name()), window->tabMark());
}

// The tab is removed under the guard, because removing it may move the current tab and emit
// currentChanged, which must not go back to the registry. The page widget is then deleted together
// with its view, lists and links.
void MainWindow::removePage(int index) {
    QWidget* widget = m_stack->widget(index);
    m_followingRegistry = true;
    m_tabBar->removeTab(index);
    m_followingRegistry = false;
    m_stack->removeWidget(widget);
    delete widget;
}

// Moves the page in the stack and the tab in the bar the same way, then reselects the registry's
// active index in both, since the move can shift which page the stack shows.
void MainWindow::movePage(int from, int to) {
    QWidget* widget = m_stack->widget(from);
    m_stack->removeWidget(widget);
    m_stack->insertWidget(to, widget);
    m_followingRegistry = true;
    m_tabBar->moveTab(from, to);
    m_followingRegistry = false;
    showActive(m_windows.activeIndex());
}

// Only the tab bar change is guarded; the stack never reports back.
void MainWindow::showActive(int index) {
    m_followingRegistry = true;
    m_tabBar->setCurrentIndex(index);
    m_followingRegistry = false;
    m_stack->setCurrentIndex(index);
}

// Middle and left buttons map to themselves, and any other button counts as right. The registry
// acts on the resulting TabMouseAction and may return a name to quote into the input line.
void MainWindow::tabPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const auto which = button == Qt::MiddleButton ? TabStripInput::Button::Middle
                       : button == Qt::LeftButton ? TabStripInput::Button::Left
                                                  : TabStripInput::Button::Right;
    const TabMouseAction action = TabStripInput::mouseAction(
        which, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier, m_client.settings().middleCloseTab);
    if (const std::optional<QByteArray> quote = m_windows.tabPressed(index, action))
        quoteIntoInput(*quote);
}

// Rebuilds the input line from the quote mask, the name and the current text, and puts the caret
// at the end without selecting. It then asks the registry to focus the input line, which comes
// back through focusInputLine.
void MainWindow::quoteIntoInput(const QByteArray& name) {
    const QByteArray previous = Text::fromUnicode(m_input->text());
    m_input->setText(text(TabStripInput::quoteInput(m_client.settings().quoteMask, name, previous)));
    m_input->end(false);
    m_windows.focusInputLine();
}

void MainWindow::focusInputLine() {
    // The registry has checked its part of the rule; the foreground is ours.
    if (isActiveWindow())
        m_input->setFocus();
}

// Asks before switching between tabbed and untabbed window modes; a second request while the
// question is open only raises it. A yes flips the mode through the registry, and either answer
// sets the check mark to the mode then in force.
void MainWindow::toggleMultipage() {
    // The check mark shows the mode in force until the user has answered.
    m_bar->multipage->setChecked(m_client.settings().tabbed);
    if (m_multipageQuestion) {
        m_multipageQuestion->raise();
        return;
    }
    QMessageBox* question =
        askYesNo(QStringLiteral("MultipageQuestion"),
                 m_client.language().text("Main", 51, "Are you sure to change window mode?"), [this](bool yes) {
                     Settings& s = m_client.settings();
                     if (yes)
                         m_windows.setMultipageMode(!s.tabbed);
                     m_bar->multipage->setChecked(s.tabbed);
                 });
    m_multipageQuestion = question;
}

// Builds a yes/no box that is deleted on close and calls answered with the choice. The caller
// keeps the returned pointer to raise or close the box later.
QMessageBox* MainWindow::askYesNo(const QString& objectName, const QByteArray& text,
                                  std::function<void(bool yes)> answered) {
    // Not modal and not waited for: lines keep arriving while it is open.
    auto* question = new QMessageBox(QMessageBox::Question, QStringLiteral("Quorvel"), Text::toUnicode(text),
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(objectName);
    question->setTextFormat(Qt::PlainText);
    question->setAttribute(Qt::WA_DeleteOnClose);
    // With the window in the tray this box is the only one shown; its
    // closing must not end the program before the answer is acted on.
    question->setAttribute(Qt::WA_QuitOnClose, false);
    connect(question, &QMessageBox::finished, this, [question, answered = std::move(answered)](int result) {
        // Yes counts when finished reports QMessageBox::Yes or the clicked button is the Yes
        // button; anything else, including closing the box, counts as no.
        const bool yes = result == QMessageBox::Yes || question->clickedButton() == question->button(QMessageBox::Yes);
        answered(yes);
    });
    question->open();
    return question;
}

// The menu action's check state is the source: it is copied to the setting and from there to every
// page's view.
void MainWindow::toggleWordWrap() {
    Settings& s = m_client.settings();
    s.wordwrap = m_bar->wordWrap->isChecked();
    for (int i = 0; i < m_stack->count(); ++i)
        page(i)->view()->setWordWrap(s.wordwrap);
}

// Clears the active window's lines through the client.
void MainWindow::clearScreen() {
    m_client.clearScreen(m_windows.activeIndex());
}

// Autoscroll follows the menu check mark.
void MainWindow::toggleAutoscroll() {
    m_client.output()->setAutoScroll(m_bar->autoscroll->isChecked());
}

// Opens the smiley picker next to the input line; nothing happens until the smileys are loaded. A
// negative globalX places it 8 pixels in from the window's left edge. The picker is shown first
// and then moved again, using its frame height.
void MainWindow::openSmileyPicker(int globalX) {
    if (!m_smileys.isLoaded())
        return;
    if (!m_picker) {
        m_picker = new SmileyPicker(m_smileys, this);
        connect(m_picker, &SmileyPicker::codeChosen, this, [this](const QByteArray& code) {
            m_input->insertAtCaret(code);
            m_input->setFocus();
        });
    }
    const int left = globalX >= 0 ? globalX : mapToGlobal(QPoint(8, 0)).x();
    m_picker->showAt(QPoint(left, m_input->mapToGlobal(QPoint(0, 0)).y()));
    m_picker->move(besideInputLine(left, m_picker->frameGeometry().height()));
}

// Returns the top-left corner for a popup of the given height. For example, with the input line at
// the bottom and its top at y = 900, a 200-pixel picker goes to y = 700; with the line on top, the
// popup starts at the line's bottom edge.
QPoint MainWindow::besideInputLine(int left, int height) const {
    // Above the input line when it is at the bottom, below it when on top.
    const int inputTop = m_input->mapToGlobal(QPoint(0, 0)).y();
    return {left, m_client.settings().input ? inputTop - height : inputTop + m_input->height()};
}

// Applies the active colour scheme again to the smileys, every page, the input line and the
// countdown overlay.
void MainWindow::applyColours() {
    const Settings& s = m_client.settings();
    // Smileys are drawn on the background; the picker is made again.
    m_smileys.prepare(QColor::fromRgb(schemeBackground(s.activeScheme)));
    if (m_picker)
        m_picker->close();
    for (int i = 0; i < m_stack->count(); ++i)
        page(i)->applyScheme(s);
    // The input line takes the settings font and the scheme's text and background colours.
    m_input->setFont(ConversationPage::settingsFont(s));
    QPalette p = m_input->palette();
    p.setColor(QPalette::Text, QColor::fromRgb(schemeColour(s.activeScheme, ColourClass::Text)));
    p.setColor(QPalette::Base, QColor::fromRgb(schemeBackground(s.activeScheme)));
    m_input->setPalette(p);
    m_countdown->setBackground(QColor::fromRgb(schemeBackground(s.activeScheme)));
}

// Restores the saved window state from settings. Size and position are clamped onto the screen
// that contains the saved corner, or onto the primary screen.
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
    // For example, a 1920x1040 area and a saved width of 5000 give 1920, and a saved left of 3000
    // then clamps to max(0, 1919 - 1920 + 1) = 0. The max calls keep each range valid when the
    // area is smaller than the minimum size.
    const int width = std::clamp(s.width, minimumWidth(), std::max(minimumWidth(), area.width()));
    const int height = std::clamp(s.height, minimumHeight(), std::max(minimumHeight(), area.height()));
    const int left = std::clamp(s.left, area.left(), std::max(area.left(), area.right() - width + 1));
    const int top = std::clamp(s.top, area.top(), std::max(area.top(), area.bottom() - height + 1));
    setGeometry(left, top, width, height);
    // Maximized is applied after the normal bounds, so those bounds are what a restore returns to.
    if (s.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Copies the window's placement and opacity into settings; startCloseSequence calls it before
// shutdown. Opacity is stored on the 0 to 255 scale, so 0.75 becomes qRound(191.25) = 191.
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

// Runs only once, guarded by m_startupPending. On a normal start it connects if autoConnect is
// set. On a first run it opens Options and connects after that dialog finishes, unless the window
// is closing or has closed by then.
void MainWindow::runDeferredStartup() {
    if (!m_startupPending)
        return;
    m_startupPending = false;
    if (!m_client.settings().firstRun) {
        if (m_client.settings().autoConnect)
            m_client.connectCommand();
        return;
    }
    // A first run connects once the user has seen the settings, with what
    // the dialog left.
    openOptions(false);
    connect(m_options, &QDialog::finished, this, [this] {
        if (m_client.settings().autoConnect && !m_frame.isClosing() && !m_frame.isClosed())
            m_client.connectCommand();
    });
}

ColourPickerDialog* MainWindow::colourPicker() const {
    return m_colourPicker;
}

InputBoxDialog* MainWindow::inputBox() const {
    return m_inputBox;
}

// Opens one colour picker at a time, in line-colour or code mode. On opening, it inserts the
// picker's opening text at the caret and refreshes the swatch. On finishing, it clears the
// pointer, refreshes the swatch from the settings and gives the focus back to the input line.
void MainWindow::openColourPicker(bool lineColour) {
    if (m_colourPicker)
        return;
    m_colourPicker =
        new ColourPickerDialog(lineColour ? ColourPickerModel::Mode::LineColour : ColourPickerModel::Mode::Code,
                               m_client.settings(), m_client.language(), this);
    m_colourPicker->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_colourPicker, &ColourPickerDialog::insertRequested, m_input, &InputLine::insertAtCaret);
    connect(m_colourPicker, &QDialog::finished, this, [this] {
        m_colourPicker = nullptr;
        const Settings& s = m_client.settings();
        m_swatch->setColours(s.foreColor, s.backColor);
        m_input->setFocus();
    });
    m_input->insertAtCaret(m_colourPicker->openingInsert());
    const Settings& s = m_client.settings();
    m_swatch->setColours(s.foreColor, s.backColor);
    m_colourPicker->adjustSize();
    // The picker is placed beside the input line, 6 pixels in from the window's left edge.
    m_colourPicker->move(besideInputLine(mapToGlobal(QPoint(6, 0)).x(), m_colourPicker->frameGeometry().height()));
    m_colourPicker->show();
}

// Opens one input box at a time, and only while connected; panel 1 gives server mode and any other
// panel target mode. InputBoxDialog::placeFor puts it near the pointer, given the right edge of
// the pointer's screen, or the pointer's x plus 1000 when no screen is under it.
void MainWindow::openInputBox(int panel) {
    if (m_inputBox || !m_client.connection()->isConnected())
        return;
    m_inputBox =
        new InputBoxDialog(m_client, panel == 1 ? InputBoxRules::Mode::Server : InputBoxRules::Mode::Target, this);
    m_inputBox->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_inputBox, &QDialog::finished, this, [this] { m_inputBox = nullptr; });
    m_inputBox->adjustSize();
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    const int right = screen ? screen->geometry().right() + 1 : pointer.x() + 1000;
    m_inputBox->move(InputBoxDialog::placeFor(pointer, right, m_inputBox->frameGeometry().height()));
    m_inputBox->show();
    m_inputBox->edit()->setFocus();
}

SmileyPicker* MainWindow::smileyPicker() const {
    return m_picker;
}

OptionsDialog* MainWindow::optionsDialog() const {
    return m_options;
}

// Keeps one Options dialog: a second request raises it and, for sound setup, turns it to the
// sounds page. A new dialog starts at the page chosen from the last page shown and the sound flag,
// and it reports applied changes back here.
void MainWindow::openOptions(bool soundSetup) {
    if (m_options) {
        if (soundSetup)
            m_options->pages()->setCurrentIndex(OptionsModel::SoundsPage);
        m_options->raise();
        m_options->activateWindow();
        return;
    }
    m_options = new OptionsDialog(m_client, OptionsModel::startPage(m_lastOptionsPage, soundSetup),
                                  AutostartEntry(m_autostartFolder), ProgramFolder::executablePath(), this);
    m_options->setAttribute(Qt::WA_DeleteOnClose);
    // Gone for the window as soon as it closes, whenever the deletion comes.
    connect(m_options, &QDialog::finished, this, [this] { m_options = nullptr; });
    connect(m_options, &OptionsDialog::pageShown, this, [this](int index) { m_lastOptionsPage = index; });
    // After Apply, the window updates what the outcome names: colours, the sound check mark and
    // the one-instance signal; spelling is checked again every time.
    connect(m_options, &OptionsDialog::applied, this, [this](const OptionsApply::Outcome& outcome) {
        if (outcome.coloursApplied)
            applyColours();
        // The tool bar's button follows the menu item.
        if (outcome.soundToggled)
            m_bar->enableSound->setChecked(m_client.settings().enableSound);
        if (outcome.oneInstanceChanged)
            emit oneInstanceChanged(m_client.settings().oneInstance);
        m_input->recheckSpelling();
    });
    // The start page counts as the last page shown even if pageShown never fires.
    m_lastOptionsPage = m_options->pages()->currentIndex();
    m_options->show();
}

// Brings the window to the front: from the tray through restoreFromTray, otherwise by clearing
// only the minimized bit and raising it.
void MainWindow::wakeUp() {
    if (m_frame.isInTray()) {
        restoreFromTray();
        return;
    }
    // Back from the task bar as it was: a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Closes for program termination. An open exit question is disconnected from this window before it
// closes, so its answer handler does not run, and the close then goes ahead as Termination.
void MainWindow::closeWithoutQuestions() {
    // An open exit question is answered by this close.
    if (m_exitQuestion) {
        m_exitQuestion->disconnect(this);
        m_exitQuestion->close();
    }
    closeFrom(FrameLifecycle::CloseSource::Termination);
}

void MainWindow::requestExit() {
    closeFrom(FrameLifecycle::CloseSource::ExitCommand);
}

// closeEvent runs inside close() and reads m_closeSource, so the source is set just for that call
// and then put back to Window; any other close therefore counts as Window.
void MainWindow::closeFrom(FrameLifecycle::CloseSource source) {
    m_closeSource = source;
    close();
    m_closeSource = FrameLifecycle::CloseSource::Window;
}

// FrameLifecycle decides from the close source, the xMinimize setting and whether the client wants
// exit confirmation. Only Accept lets the window close; every other action ignores the event and
// starts the matching step.
void MainWindow::closeEvent(QCloseEvent* event) {
    const Settings& s = m_client.settings();
    const auto action = m_frame.requestClose(m_closeSource, s.xMinimize, m_client.needsExitConfirmation());
    if (action == FrameLifecycle::CloseAction::Accept) {
        event->accept();
        return;
    }
    // Every other answer keeps the window until the sequence has ended.
    event->ignore();
    switch (action) {
    case FrameLifecycle::CloseAction::MinimizeToTray:
        minimizeAsClose();
        break;
    case FrameLifecycle::CloseAction::AskToExit:
        askToExit();
        break;
    case FrameLifecycle::CloseAction::StartClosing:
        startCloseSequence();
        break;
    case FrameLifecycle::CloseAction::Accept:
    case FrameLifecycle::CloseAction::Ignore:
        break;
    }
}

// Asks once whether to leave a connected server, and a repeated request only raises the open box.
// A yes tells the frame that the user agreed and queues requestExit, so the next closeEvent can go
// ahead; a no leaves everything as it was.
void MainWindow::askToExit() {
    if (m_exitQuestion) {
        m_exitQuestion->raise();
        return;
    }
    m_exitQuestion =
        askYesNo(QStringLiteral("ExitQuestion"),
                 m_client.language().text(
                     "Options", 34, "You are now connected to a IRC server. The connection will be closed. Continue?"),
                 [this](bool yes) {
                     if (!yes)
                         return;
                     m_frame.agreeToExit();
                     // After the question has gone: closing from inside its own
                     // signal would delete the window under it.
                     QMetaObject::invokeMethod(this, &MainWindow::requestExit, Qt::QueuedConnection);
                 });
}

// Begins shutdown: Options is cancelled, the geometry is saved, Client::shutdownFinished is
// connected through a queued single-shot connection, and the client is asked to shut down. The
// connection is made before shutdown(), so a finish reported during that call is still caught.
void MainWindow::startCloseSequence() {
    // An open Options dialog ends as Cancel: the sound switch it muted
    // while open is saved as the user left it.
    if (m_options)
        m_options->reject();
    storeGeometry();
    // The window stays while the server is given its time to answer the
    // QUIT; the rest of the sequence follows from the event loop.
    connect(&m_client, &Client::shutdownFinished, this, &MainWindow::finishCloseSequence,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_client.shutdown();
}

// Runs once, through the single-shot connection. It tells the frame the sequence has ended, closes
// the window again through closeEvent, and then emits closed.
void MainWindow::finishCloseSequence() {
    m_frame.closeSequenceFinished();
    close();
    emit closed();
}
