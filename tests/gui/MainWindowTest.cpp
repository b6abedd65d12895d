#include "MainWindow.h"
#include "ConversationPage.h"
#include "ConversationView.h"
#include "MultiRowTabBar.h"
#include "NickListView.h"
#include "app/Client.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile ini(m_dir.filePath(QStringLiteral("quorvel.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example.net:6667\r\n");
        ini.close();
        m_client.load(m_dir.path(), m_dir.filePath(QStringLiteral("quorvel")), {});
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
    }

    WindowRegistry& windows() { return *m_client.windows(); }
    QString viewText(int index) { return m_window->page(index)->view()->toPlainText(); }

    QTemporaryDir m_dir;
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowTest, StartsWithTheServerTabAndItsStatus) {
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Quorvel v4.05"));
    ASSERT_EQ(m_window->tabBar()->count(), 1);
    EXPECT_EQ(m_window->tabBar()->tabText(0), QStringLiteral("irc.example.net"));
    EXPECT_EQ(m_window->tabBar()->tabMark(0), 1);
    EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral(" Disconnected"));
    EXPECT_NE(m_window->findChild<QAction*>(QStringLiteral("Exit1")), nullptr);
}

TEST_F(MainWindowTest, LineForAnInactiveTabShowsInItsViewAndFlashesTheTab) {
    windows().createWindow("#chan");
    ASSERT_EQ(m_window->tabBar()->count(), 2);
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
    windows().moveTab(3, 1);
    const QStringList order = {QStringLiteral("irc.example.net"), QStringLiteral("bob"), QStringLiteral("#a"),
                               QStringLiteral("#b")};
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(m_window->tabBar()->tabText(i), order[i]);
        EXPECT_EQ(m_window->page(i)->window()->name(), order[i].toLatin1());
    }

    windows().tabChanged(3);
    windows().closeActiveTab();
    EXPECT_EQ(m_window->tabBar()->count(), 3);
    EXPECT_EQ(m_window->tabBar()->currentIndex(), 2);
    EXPECT_EQ(m_window->statusPanel(2)->text(), QStringLiteral(" #a"));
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
    ASSERT_EQ(list->count(), 1001);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("@boss"));
}

TEST_F(MainWindowTest, WordWrapAppliesToExistingViewsButNewOnesWrap) {
    windows().createWindow("#a");
    auto* wrap = m_window->findChild<QAction*>(QStringLiteral("Wordwrap1"));
    ASSERT_NE(wrap, nullptr);
    wrap->trigger();
    EXPECT_FALSE(m_client.settings().wordwrap);
    EXPECT_EQ(m_window->page(1)->view()->lineWrapMode(), QPlainTextEdit::NoWrap);
    windows().createWindow("#b");
    EXPECT_EQ(m_window->page(2)->view()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(MainWindowTest, ClosingTheWindowSavesTheSettings) {
    m_client.settings().nickname = "Saved";
    m_window->close();
    QFile ini(m_dir.filePath(QStringLiteral("quorvel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("Nickname=Saved\r\n"));
}

TEST(MainWindowGeometry, DamagedSizesStayOnTheScreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile ini(dir.filePath(QStringLiteral("quorvel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Main]\r\nWidth=20000000\r\nHeight=2147483647\r\nLeft=-900000\r\nTop=900000\r\n");
    ini.close();
    Client client;
    client.load(dir.path(), dir.filePath(QStringLiteral("quorvel")), {});
    MainWindow window(client);
    window.show();
    const QRect area = window.screen()->availableGeometry();
    EXPECT_LE(window.width(), area.width());
    EXPECT_LE(window.height(), area.height());
    EXPECT_TRUE(area.intersects(window.geometry()));
    EXPECT_GE(window.width(), 411);
}

} // namespace
