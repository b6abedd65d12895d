/*
 * Tests the main window against a client loaded from a temporary folder: title and status panels
 * kept up by the idle pass, the reconnect countdown overlay, the tab strip following the window
 * registry, mouse and key input on tabs, the nick list and the input line, and settings written on
 * close. Most tests drive the client's registry, timers or output and then read the window's
 * widgets to see that they followed. The fixture loads one server entry before the window is built
 * and shown. Two tests outside the fixture load stored frame and geometry values before building
 * their own window.
 */
#include "frame/MainWindow.h"
#include "ClientFolder.h"
#include "app/Client.h"
#include "app/IdlePass.h"
#include "conversation/ConversationPage.h"
#include "conversation/ConversationView.h"
#include "conversation/NickListView.h"
#include "frame/CountdownOverlay.h"
#include "frame/MultiRowTabBar.h"
#include "irc/AwayControl.h"
#include "irc/ConnectionTimers.h"
#include "irc/IrcConnection.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"

#include "conversation/InputLine.h"
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_dir.load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
    }

    WindowRegistry& windows() { return *m_client.windows(); }
    // Text of the conversation view on the page at that tab index.
    QString viewText(int index) { return m_window->page(index)->view()->toPlainText(); }

    ClientFolder m_dir{"[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example.net:6667\r\n"};
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowTest, StartsWithTheServerTabAndItsStatus) {
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Quorvel v4.05"));
    ASSERT_EQ(m_window->tabBar()->count(), 1);
    // The server tab is named by host alone, without the port.
    EXPECT_EQ(m_window->tabBar()->tabText(0), QStringLiteral("irc.example.net"));
    EXPECT_EQ(m_window->tabBar()->tabMark(0), 1);
    // Panel texts here begin with a space.
    EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral(" Disconnected"));
    EXPECT_NE(m_window->findChild<QAction*>(QStringLiteral("Exit1")), nullptr);
}

TEST_F(MainWindowTest, CaptionAndStatusFollowTheIdlePass) {
    // The idle pass is already running after load; run() below does one pass at once instead of
    // waiting for it.
    EXPECT_TRUE(m_client.idlePass()->isRunning());
    windows().createWindow("alice");
    windows().tabChanged(1);
    m_client.idlePass()->run();
    // Index 1 is alice's window, so its name leads the title, followed by the bracketed nick and
    // server with port.
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("alice - Quorvel v4.05 [Quorvel@irc.example.net:6667]"));
    EXPECT_EQ(m_window->statusPanel(2)->text(), QStringLiteral(" alice"));
    // A status text set in between is put right by the next pass.
    m_window->statusPanel(1)->setText(QStringLiteral(" Connecting..."));
    m_client.idlePass()->run();
    // Panel 1 is worked out again on every pass, so a text set in between does not last.
    EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral(" Disconnected"));
}

TEST_F(MainWindowTest, CountdownSitsInTheServerViewsCornerWhileItCounts) {
    m_window->resize(700, 500);
    m_client.settings().reconnectTime = 3;
    // Starting the countdown shows nothing until the first tick.
    m_client.timers()->startCountdown();
    CountdownOverlay* overlay = m_window->countdown();
    EXPECT_FALSE(overlay->isVisible());
    m_client.timers()->countdownTick();
    // Lets the show and move events run before visibility and geometry are read.
    QApplication::processEvents();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->number(), 3);
    const QWidget* area = m_window->page(0)->view()->viewport();
    EXPECT_EQ(overlay->parentWidget(), area);
    // The overlay is 100 by 70 pixels against the right edge of the server view's viewport, with a
    // 10 pixel gap below it.
    EXPECT_EQ(overlay->geometry(), QRect(area->width() - 100, area->height() - 80, 100, 70));
    // It keeps its corner when the window changes size.
    m_window->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(overlay->geometry(), QRect(area->width() - 100, area->height() - 80, 100, 70));

    // The Connect command takes the number away instead of connecting.
    m_window->findChild<QAction*>(QStringLiteral("Connect1"))->trigger();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(m_client.timers()->isCountdownRunning());
    EXPECT_FALSE(m_client.connection()->isConnecting());
}

TEST_F(MainWindowTest, F10IsTheAwayCommand) {
    QAction* away = m_window->findChild<QAction*>(QStringLiteral("Away3"));
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(away->shortcut(), QKeySequence(Qt::Key_F10));
    // Not connected: the command does nothing, and says so by not going away.
    away->trigger();
    EXPECT_FALSE(m_client.away().isAway());
}

TEST_F(MainWindowTest, LineForAnInactiveTabShowsInItsViewAndFlashesTheTab) {
    windows().createWindow("#chan");
    ASSERT_EQ(m_window->tabBar()->count(), 2);
    // A new window does not take focus; the server tab stays current.
    EXPECT_EQ(m_window->tabBar()->currentIndex(), 0);

    m_client.output()->printLine("#chan", ":11:[#chan] <bob> hello there");
    EXPECT_TRUE(viewText(1).contains(QStringLiteral("<bob> hello there"))) << viewText(1).toStdString();
    EXPECT_FALSE(viewText(0).contains(QStringLiteral("hello")));

    // The flash timer's ticks: unread, flash, unread, flash, then unread for good.
    const int expected[] = {3, 0, 3, 0, 3, 3};
    for (const int mark : expected) {
        windows().flashTick();
        EXPECT_EQ(m_window->tabBar()->tabMark(1), mark);
    }
}

TEST_F(MainWindowTest, TabStripFollowsClosingAndMoving) {
    for (const char* name : {"#a", "#b", "bob"})
        windows().createWindow(name);
    // Moves bob from index 3 to 1, pushing #a and #b one place to the right.
    windows().moveTab(3, 1);
    const QStringList order = {QStringLiteral("irc.example.net"), QStringLiteral("bob"), QStringLiteral("#a"),
                               QStringLiteral("#b")};
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(m_window->tabBar()->tabText(i), order[i]);
        // Pages are reordered along with the tabs, so index i gives the same window in both.
        EXPECT_EQ(m_window->page(i)->window()->name(), order[i].toLatin1());
    }

    windows().tabChanged(3);
    windows().closeActiveTab();
    EXPECT_EQ(m_window->tabBar()->count(), 3);
    // Closing #b at index 3 makes its left neighbour #a current, and panel 2 shows its caption.
    EXPECT_EQ(m_window->tabBar()->currentIndex(), 2);
    EXPECT_EQ(m_window->statusPanel(2)->text(), QStringLiteral(" #a"));
}

// Presses on the tab strip reach the registry's rules.
TEST_F(MainWindowTest, TabStripPressesWithModifiers) {
    windows().createWindow("#a");
    windows().createWindow("bob");
    MultiRowTabBar* bar = m_window->tabBar();
    // Sends only a press, which is enough for the tab strip to act.
    const auto press = [bar](int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        const QPoint at = bar->tabRect(index).center();
        QMouseEvent event(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), button, button, modifiers);
        QApplication::sendEvent(bar, &event);
    };

    press(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(windows().activeIndex(), 1);
    EXPECT_EQ(windows().currentTarget(), "#a");
    press(0, Qt::LeftButton, Qt::NoModifier);
    // A plain click switches the tab but keeps the earlier target; a Ctrl click below does move
    // the target to the server.
    EXPECT_EQ(windows().currentTarget(), "#a") << "a plain click on the server tab leaves the target";
    press(0, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(windows().currentTarget(), "irc.example.net");
    EXPECT_EQ(bar->currentIndex(), 0);

    m_window->inputLine()->setText(QStringLiteral("hello"));
    press(2, Qt::LeftButton, Qt::ShiftModifier);
    // Shift quotes the tab's nick in front of the text already typed and also switches to that
    // tab.
    EXPECT_EQ(m_window->inputLine()->text(), QStringLiteral("bob, hello"));
    EXPECT_EQ(bar->currentIndex(), 2);

    m_client.settings().middleCloseTab = true;
    press(1, Qt::MiddleButton, Qt::NoModifier);
    // The shift click made bob active, so the middle click closes bob although tab 1 is #a.
    EXPECT_EQ(bar->count(), 2) << "the active tab (bob) closes, not the one under the mouse";
    EXPECT_EQ(bar->tabText(1), QStringLiteral("#a"));
    EXPECT_EQ(bar->currentIndex(), 1);
}

// The tab menu is rebuilt on every opening; its old submenus go with it.
TEST_F(MainWindowTest, TabMenuDoesNotGrowWithEveryOpening) {
    windows().createWindow("bob");
    windows().tabChanged(1);
    auto* menu = m_window->findChild<QMenu*>(QStringLiteral("PopupMenu3"));
    ASSERT_NE(menu, nullptr);
    MultiRowTabBar* bar = m_window->tabBar();
    // Opens the menu on bob's tab, hides it and counts the submenus it owns, so a count that grew
    // would mean the old ones were kept.
    const auto open = [&] {
        const QPoint at = bar->tabRect(1).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &event);
        menu->hide();
        return menu->findChildren<QMenu*>().size();
    };
    const qsizetype first = open();
    EXPECT_GE(first, 2) << "a private tab has the Control and CTCP submenus";
    open();
    // The third opening equals the first, so rebuilding does not pile up submenus.
    EXPECT_EQ(open(), first);
    QStringList items;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            items.append(action->text());
    // Only one Whois item after several openings shows that the old items were removed too.
    EXPECT_EQ(items.count(QStringLiteral("Whois bob")), 1) << items.join(u'|').toStdString();
}

TEST_F(MainWindowTest, ShiftHoldsScrollingUntilReleasedOrTheProgramLosesTheKeyboard) {
    OutputPipeline* output = m_client.output();
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(m_window->inputLine(), &shiftDown);
    EXPECT_TRUE(output->scrollHold());
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(m_window->inputLine(), &shiftUp);
    EXPECT_FALSE(output->scrollHold());

    // Shift pressed here, released in another program.
    QApplication::sendEvent(m_window->inputLine(), &shiftDown);
    // The release happens in another program and never arrives, so losing activation must end the
    // hold.
    QApplicationStateChangeEvent away(Qt::ApplicationInactive);
    QApplication::sendEvent(qApp, &away);
    EXPECT_FALSE(output->scrollHold());
}

TEST_F(MainWindowTest, TheClientForgetsTheWindowWhenItGoes) {
    // The output keeps a pointer to the window as its frame state, and this must be cleared once
    // the window is gone.
    EXPECT_EQ(m_client.output()->frameState(), m_window.get());
    m_window.reset();
    EXPECT_EQ(m_client.output()->frameState(), nullptr);
    m_client.settings().autoFocusPrivate = true;
    // With no window, printing to a new private window still creates and activates it at index 1
    // without touching the destroyed frame.
    m_client.output()->printLine("bob", ":09:[me] <bob> hi"); // asks whether the input line is empty
    EXPECT_EQ(m_client.windows()->activeIndex(), 1);
}

TEST_F(MainWindowTest, NickListViewFollowsTheModelInOneRedraw) {
    windows().createWindow("#big");
    NickListView* list = m_window->page(1)->nickListView();
    ASSERT_NE(list, nullptr);
    QList<QByteArray> names;
    for (int i = 0; i < 1000; ++i)
        names << "nick" + QByteArray::number(i);
    names << "@boss";
    windows().window(1)->nickList()->addMany(names);
    // The count is right at once, without running events, after one bulk add of 1001 names.
    ASSERT_EQ(list->count(), 1001);
    // The operator name comes first, ahead of all the plain names.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("@boss"));
}

TEST_F(MainWindowTest, NickListMouseActions) {
    windows().createWindow("#chan");
    windows().tabChanged(1);
    windows().window(1)->nickList()->addMany({"@bob|away", "carol"});
    NickListView* list = m_window->page(1)->nickListView();
    QApplication::processEvents();
    const QPoint at = list->visualItemRect(list->item(0)).center();
    const auto send = [list, at](QEvent::Type type, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QApplication::sendEvent(list->viewport(), &event);
    };

    send(QEvent::MouseButtonPress, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, Qt::NoModifier);
    // A single click shows the stored "@bob|away" in the tooltip with '!' in place of '|'.
    EXPECT_EQ(list->toolTip(), QStringLiteral("@bob!away"));

    send(QEvent::MouseButtonPress, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, Qt::NoModifier);
    // Press, release, double-click, release: the double click opens a private window named without
    // the leading '@'.
    send(QEvent::MouseButtonDblClick, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, Qt::NoModifier);
    ASSERT_EQ(windows().count(), 3);
    EXPECT_EQ(windows().caption(2), "bob|away");
    EXPECT_EQ(windows().activeIndex(), 2);
    EXPECT_EQ(windows().currentTarget(), "bob|away");
}

TEST_F(MainWindowTest, WordWrapAppliesToExistingViewsButNewOnesWrap) {
    windows().createWindow("#a");
    auto* wrap = m_window->findChild<QAction*>(QStringLiteral("Wordwrap1"));
    ASSERT_NE(wrap, nullptr);
    // The action turns the setting off.
    wrap->trigger();
    EXPECT_FALSE(m_client.settings().wordwrap);
    // The setting change reaches the view that already exists.
    EXPECT_FALSE(m_window->page(1)->view()->wordWrap());
    windows().createWindow("#b");
    // A window created after the change still starts wrapped.
    EXPECT_TRUE(m_window->page(2)->view()->wordWrap());
}

TEST_F(MainWindowTest, ClosingTheWindowSavesTheSettings) {
    m_client.settings().nickname = "Saved";
    m_window->close();
    // savedSettings reads the file written when the window closed.
    EXPECT_TRUE(m_dir.savedSettings().contains("Nickname=Saved\r\n"));
}

TEST(MainWindowFrame, StoredFrameSettingsAreApplied) {
    // Opacity is stored on a 0 to 255 scale; Input=0 places the input line above the tabs.
    const ClientFolder dir("[Main]\r\nOpacity=128\r\nAlwaysOnTop=1\r\nInput=0\r\nWordwrap=0\r\n");
    ASSERT_TRUE(dir.isValid());
    Client client;
    dir.load(client);
    {
        MainWindow window(client);
        window.show();
        EXPECT_NEAR(window.windowOpacity(), 128 / 255.0, 0.01);
        EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
        // The input line on top, the tabs below the pages.
        EXPECT_LT(window.inputLine()->y(), window.tabBar()->y());
        EXPECT_FALSE(window.page(0)->view()->wordWrap());
        window.close();
    }
    const QByteArray saved = dir.savedSettings();
    // Each stored value is written back unchanged on close.
    EXPECT_TRUE(saved.contains("Opacity=128\r\n"));
    EXPECT_TRUE(saved.contains("AlwaysOnTop=1\r\n"));
    EXPECT_TRUE(saved.contains("Input=0\r\n"));
    EXPECT_TRUE(saved.contains("Wordwrap=0\r\n"));
}

TEST(MainWindowGeometry, DamagedSizesStayOnTheScreen) {
    // Out-of-range size and position values, including the largest int for Height.
    const ClientFolder dir("[Main]\r\nWidth=20000000\r\nHeight=2147483647\r\nLeft=-900000\r\nTop=900000\r\n");
    ASSERT_TRUE(dir.isValid());
    Client client;
    dir.load(client);
    MainWindow window(client);
    window.show();
    const QRect area = window.screen()->availableGeometry();
    EXPECT_LE(window.width(), area.width());
    EXPECT_LE(window.height(), area.height());
    // The window is resized to fit the available screen area and moved so that it overlaps it.
    EXPECT_TRUE(area.intersects(window.geometry()));
    // Even after the resize the width does not drop below 411 pixels.
    EXPECT_GE(window.width(), 411);
}

} // namespace
