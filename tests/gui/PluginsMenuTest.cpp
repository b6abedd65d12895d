// The "Plugins" submenu as the user meets it: one item per file, refused
// files shown with their reason, a click or Ctrl+1 switching the plug-in,
// and the report in the tab in front.
#include "ClientFolder.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "conversation/ConversationPage.h"
#include "conversation/ConversationView.h"
#include "frame/MainWindow.h"
#include "plugins/PluginManager.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

class PluginsMenuTest : public ::testing::Test {
protected:
    // The copies and their permissions must exist before m_dir.load and before the MainWindow is
    // built. The submenu is then built from what the folder holds at that moment. Each ASSERT ends
    // SetUp early, so no test runs against a half-made folder.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_plugins = m_dir.path() + "/Plugins";
        ASSERT_TRUE(QDir().mkpath(m_plugins));
        QFile::setPermissions(m_plugins, kOwnerOnly);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_ECHO_PLUGIN), m_plugins + "/Echo.so"));
        QFile::setPermissions(m_plugins + "/Echo.so", kOwnerOnly);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_ECHO_PLUGIN), m_plugins + "/open.so"));
        QFile::setPermissions(m_plugins + "/open.so", kOwnerOnly | QFile::WriteOther);
        m_dir.load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
        m_window->activateWindow();
        // Keyboard shortcuts such as Ctrl+1 reach the window only once it is active, so the setup
        // waits for that rather than only for it to be shown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_menu = m_window->findChild<QMenu*>(QStringLiteral("Plugins1"));
        ASSERT_NE(m_menu, nullptr);
    }

    // QList::value returns nullptr for a position past the end, so the waitFor lambdas can call
    // item(0) even while the menu is being rebuilt without its items.
    QAction* item(int position) const { return m_menu->actions().value(position); }
    QString serverText() const { return m_window->page(0)->view()->toPlainText(); }

    // The PluginPath setting names the Plugins folder that SetUp creates under this folder; the
    // trailing backslash is kept as written.
    ClientFolder m_dir{"[Main]\r\nPluginPath=Plugins\\\r\n"};
    QString m_plugins;
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
    QMenu* m_menu = nullptr;
};

TEST_F(PluginsMenuTest, ItemsShowTheFolderAndSwitchByClickAndShortcut) {
    ASSERT_TRUE(m_menu->menuAction()->isVisible());
    ASSERT_EQ(m_menu->actions().size(), 2);
    // The file was copied as Echo.so, but the item shows the name in lower case.
    EXPECT_EQ(item(0)->text(), "echo.so");
    EXPECT_EQ(item(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_TRUE(item(0)->isEnabled());
    EXPECT_FALSE(item(0)->isChecked());
    // The text after "refused: " is the reason, so only its start is fixed; the full text is
    // printed when the check fails.
    EXPECT_TRUE(item(1)->text().startsWith("open.so (refused: ")) << item(1)->text().toStdString();
    EXPECT_FALSE(item(1)->isEnabled());

    item(0)->trigger();
    // The switch need not finish inside trigger(), so the checked state is polled for up to two
    // seconds.
    ASSERT_TRUE(waitFor([&] { return item(0) && item(0)->isChecked(); }, 2000));
    EXPECT_TRUE(serverText().contains("* Plugin 'echo.so' is enabled (Ctrl+1)")) << serverText().toStdString();

    // The same shortcut that was shown on the item toggles the plug-in back off.
    QTest::keyClick(m_window.get(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return item(0) && !item(0)->isChecked(); }, 2000));
    EXPECT_TRUE(serverText().contains("* Plugin 'echo.so' is disabled"));
    EXPECT_TRUE(m_client.plugins()->lastBots().isEmpty());
}

TEST_F(PluginsMenuTest, AnEmptiedFolderHidesTheSubmenu) {
    QFile::remove(m_plugins + "/Echo.so");
    QFile::remove(m_plugins + "/open.so");
    // The folder watch notices, waits for the folder to settle, then scans.
    ASSERT_TRUE(waitFor([&] { return !m_menu->menuAction()->isVisible(); }, 5000));
    // The submenu is emptied as well as hidden, so no stale item for a deleted file stays behind.
    EXPECT_TRUE(m_menu->actions().isEmpty());
}

} // namespace
