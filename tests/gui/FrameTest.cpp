// The frame: menus, tool bar, tray rules and the About box.
#include "ClientFolder.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "config/Settings.h"
#include "conversation/ConversationPage.h"
#include "conversation/InputLine.h"
#include "dialogs/AboutDialog.h"
#include "frame/MainToolBar.h"
#include "frame/MainWindow.h"
#include "frame/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_dir.load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
    }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QString::fromLatin1(name)); }

    ClientFolder m_dir{"[Main]\r\nToolBar=1\r\n[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example.net:6667\r\n"};
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(Frame, MenuItemsExistWithTheirKeys) {
    struct Item {
        const char* name;
        QKeySequence key;
        bool enabled;
    };
    const Item items[] = {
        {"Connect1", {}, true},
        {"Options1", QKeySequence(Qt::ALT | Qt::Key_O), true},
        {"SoundSetup1", {}, true},
        {"EnableSound1", QKeySequence(Qt::ALT | Qt::Key_S), true},
        {"Exit1", QKeySequence(Qt::ALT | Qt::Key_F4), true},
        {"FindText1", QKeySequence(Qt::CTRL | Qt::Key_F), true},
        {"ColorConsole1", QKeySequence(Qt::CTRL | Qt::Key_K), true},
        {"SetLineColor1", QKeySequence(Qt::ALT | Qt::Key_K), true},
        {"Top1", {}, true},
        {"Bottom1", {}, true},
        {"Toolbar1", {}, true},
        {"Wordwrap1", QKeySequence(Qt::CTRL | Qt::Key_W), true},
        {"AlwaysOnTop1", QKeySequence(Qt::CTRL | Qt::Key_T), true},
        {"Clearscreen1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), true},
        {"IcreaseOpacity1", QKeySequence(Qt::CTRL | Qt::Key_PageUp), true},
        {"DecreaseOpacity1", QKeySequence(Qt::CTRL | Qt::Key_PageDown), true},
        {"FindNext1", QKeySequence(Qt::Key_F3), true},
        {"Join1", QKeySequence(Qt::CTRL | Qt::Key_J), true},
        {"Quit1", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {"DCCSendFile1", QKeySequence(Qt::ALT | Qt::Key_D), true},
        {"ViewReadme1", {}, true},
        {"About1", QKeySequence(Qt::ALT | Qt::Key_F1), true},
        {"Away3", QKeySequence(Qt::Key_F10), true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        QAction* found = action(item.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->shortcut(), item.key);
        EXPECT_EQ(found->isEnabled(), item.enabled);
    }
    QStringList menus;
    for (QAction* menu : m_window->menuBar()->actions())
        if (menu->isVisible())
            menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Commands", "&Help"})) << "Language waits for a language file";
}

TEST_F(Frame, ToolBarButtonsHavePicturesHintsAndCommands) {
    MainToolBar* bar = m_window->toolBar();
    ASSERT_TRUE(bar->isVisible());
    const QStringList buttons = {"ToolButton1", "ToolButton2",  "ToolButton3",  "ToolButton4",  "ToolButton5",
                                 "ToolButton6", "ToolButton7",  "ToolButton9",  "ToolButton10", "ToolButton11",
                                 "ToolButton8", "ToolButton13", "ToolButton15", "ToolButton17"};
    for (const QString& name : buttons) {
        SCOPED_TRACE(name.toStdString());
        QAction* button = bar->findChild<QAction*>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << "never an empty button";
        EXPECT_FALSE(button->toolTip().isEmpty());
    }
    EXPECT_EQ(bar->findChild<QAction*>(QStringLiteral("ToolButton11"))->toolTip(), QStringLiteral("Channels List"));
    // Monochrome from the tool bar sets the colour mode, as the menu does.
    bar->findChild<QAction*>(QStringLiteral("ToolButton5"))->trigger();
    EXPECT_EQ(m_client.settings().colorScheme, 0);
    // The Toolbar item hides it.
    action("Toolbar1")->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(m_client.settings().toolBar);
}

TEST_F(Frame, OpacityAlwaysOnTopAndTheInputConsole) {
    action("DecreaseOpacity1")->trigger();
    EXPECT_EQ(m_client.settings().opacity, 253);
    EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral(" 99%"));
    action("IcreaseOpacity1")->trigger();
    EXPECT_EQ(m_client.settings().opacity, 255);

    action("AlwaysOnTop1")->trigger();
    EXPECT_TRUE(m_client.settings().alwaysOnTop);
    EXPECT_TRUE(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    action("AlwaysOnTop1")->trigger();
    EXPECT_FALSE(m_window->windowFlags() & Qt::WindowStaysOnTopHint);

    action("Top1")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(m_client.settings().input);
    const auto top = [this](QWidget* w) { return w->mapTo(m_window.get(), QPoint()).y(); };
    EXPECT_LT(top(m_window->inputLine()), top(m_window->page(0))) << "the input line above the pages";
    action("Bottom1")->trigger();
    QApplication::processEvents();
    EXPECT_GT(top(m_window->inputLine()), top(m_window->page(0)));
}

TEST_F(Frame, WithoutATrayTheWindowIsNeverHidden) {
    ASSERT_FALSE(TrayIcon::isTrayAvailable()) << "the offscreen platform has no tray";
    m_client.settings().xMinimize = true;
    m_window->close(); // the close button with XMinimize
    QApplication::processEvents();
    EXPECT_FALSE(m_window->isMinimizedToTray());
    EXPECT_FALSE(m_window->tray()->isIconShown());
    EXPECT_TRUE(m_window->isVisible()) << "minimized on the task bar at most, reachable";
    m_client.settings().xMinimize = false;
}

// Only the close button turns into minimizing: Exit and a termination signal
// end the program, also from a window hidden away, and the program is told
// to end even though no "last window" was closed.
TEST_F(Frame, ExitAndSignalsEndTheProgramWhateverTheCloseButtonDoes) {
    enum class Way { ExitMenu, ExitMenuHidden, SignalHidden };
    for (const Way way : {Way::ExitMenu, Way::ExitMenuHidden, Way::SignalHidden}) {
        SCOPED_TRACE(int(way));
        Client client;
        const ClientFolder dir("[Main]\r\nXMinimize=1\r\n");
        ASSERT_TRUE(dir.isValid());
        dir.load(client);
        MainWindow window(client);
        window.show();
        int closed = 0;
        QObject::connect(&window, &MainWindow::closed, [&] { ++closed; });
        if (way != Way::ExitMenu)
            window.hide();
        if (way == Way::SignalHidden)
            window.closeWithoutQuestions();
        else
            window.findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
        ASSERT_TRUE(waitFor([&] { return closed == 1; }, 3000));
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(dir.savedSettings().contains("XMinimize=1\r\n"));
        // A second request after the end changes nothing.
        window.closeWithoutQuestions();
        QApplication::processEvents();
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(Frame, RestoringAMaximizedWindowLeavesItFiftyPixelsSmaller) {
    m_window->showNormal();
    m_window->resize(700, 500);
    QApplication::processEvents();
    const QSize normal = m_window->size();
    m_window->showMaximized();
    ASSERT_TRUE(waitFor([this] { return m_window->isMaximized(); }, 2000));
    // The platform confirms each change once more, later.
    spinEventLoop(50);
    m_window->showNormal();
    spinEventLoop(50);
    EXPECT_FALSE(m_window->isMaximized());
    EXPECT_EQ(m_window->size(), normal - QSize(50, 50));
    // Back from the task bar it keeps its size.
    m_window->showMinimized();
    QApplication::processEvents();
    m_window->showNormal();
    spinEventLoop(50);
    EXPECT_EQ(m_window->size(), normal - QSize(50, 50));
}

TEST_F(Frame, TheTrayTipFollowsTheCaption) {
    m_window->setWindowTitle(QStringLiteral("Quorvel - #chat [12]"));
    EXPECT_TRUE(m_window->tray()->tip().contains(QStringLiteral("#chat [12]")))
        << m_window->tray()->tip().toStdString();
}

TEST_F(Frame, AboutBoxKeepsEventSoundsQuietWhileItIsOpen) {
    m_client.settings().enableSound = true;
    action("About1")->trigger();
    auto* about = m_window->findChild<AboutDialog*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Quorvel v4.05"));
    ASSERT_NE(about->findChild<QLabel*>(QStringLiteral("Label10")), nullptr);
    about->toggleTune(); // no player here: nothing plays, nothing breaks
    about->close();
    QApplication::processEvents();
    EXPECT_TRUE(m_client.settings().enableSound) << "given back when the box closes";
}

TEST(TrayIconBlinking, BlinksOnlyWhileShownAndStopsOnTheUsersCall) {
    TrayIcon tray{QIcon()};
    tray.startTrayBlinking();
    EXPECT_FALSE(tray.isBlinking()) << "no icon shown, nothing to blink";
    tray.blinkTick();
    tray.blinkTick();
    tray.stopBlinking();
    EXPECT_FALSE(tray.isBlankShown());
}

} // namespace
