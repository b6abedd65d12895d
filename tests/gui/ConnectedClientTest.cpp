// The whole client against a real IRC server: menu command to screen.
#include "ClientFolder.h"
#include "ConversationPage.h"
#include "ConversationView.h"
#include "MainWindow.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "irc/IrcConnection.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ConnectedClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start({})) << m_server.errorText().toStdString();
        m_dir = std::make_unique<ClientFolder>(
            "[Main]\r\nAutoConnect=1\r\nNickname=tester\r\nConfirmExit=1\r\n[IRC-Servers]\r\nServerCount=1\r\n"
            "Server1=127.0.0.1:" +
            QByteArray::number(m_server.port()) + "\r\n");
        ASSERT_TRUE(m_dir->isValid());
        m_dir->load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->runDeferredStartup();
        m_window->show();
    }

    QString serverText() const { return m_window->page(0)->view()->toPlainText(); }

    NgircdFixture m_server;
    std::unique_ptr<ClientFolder> m_dir;
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(ConnectedClientTest, AutoConnectRegistersAndShowsTheWelcome) {
    ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000))
        << serverText().toStdString();
    EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral(" 127.0.0.1:%1").arg(m_server.port()));
    EXPECT_EQ(m_window->findChild<QAction*>(QStringLiteral("Connect1"))->text(), QStringLiteral("Disconnect"));
    EXPECT_TRUE(m_client.needsExitConfirmation());

    // The menu command disconnects; the status and the caption follow.
    m_window->findChild<QAction*>(QStringLiteral("Connect1"))->trigger();
    ASSERT_TRUE(waitFor([this] { return !m_client.connection()->isConnected(); }, 5000));
    EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral(" Disconnected"));
    EXPECT_EQ(m_window->findChild<QAction*>(QStringLiteral("Connect1"))->text(), QStringLiteral("Connect"));
    EXPECT_FALSE(m_client.needsExitConfirmation());
}

TEST_F(ConnectedClientTest, ClosingWhileConnectedSaysGoodbyeAndSaves) {
    ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000));
    m_window->closeWithoutQuestions();
    EXPECT_FALSE(m_client.connection()->isConnected());
    EXPECT_TRUE(m_dir->savedSettings().contains("FirstRun=0\r\n"));
}

TEST_F(ConnectedClientTest, TerminationSignalAnswersAnOpenExitQuestion) {
    ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000));
    bool questionWasOpen = false;
    QTimer::singleShot(300, m_window.get(), [this, &questionWasOpen] {
        questionWasOpen = m_window->findChild<QMessageBox*>(QStringLiteral("ExitQuestion")) != nullptr;
        m_window->closeWithoutQuestions();
    });
    m_window->close();
    EXPECT_TRUE(questionWasOpen);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_client.connection()->isConnected());
}

} // namespace
