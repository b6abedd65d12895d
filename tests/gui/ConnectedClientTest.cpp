// The whole client against a real IRC server: menu command to screen.
#include "ConversationPage.h"
#include "ConversationView.h"
#include "MainWindow.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "irc/IrcConnection.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ConnectedClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start({})) << m_server.errorText().toStdString();
        ASSERT_TRUE(m_dir.isValid());
        QFile ini(m_dir.filePath(QStringLiteral("quorvel.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\r\nAutoConnect=1\r\nNickname=tester\r\nConfirmExit=1\r\n[IRC-Servers]\r\nServerCount=1\r\n"
                  "Server1=127.0.0.1:" +
                  QByteArray::number(m_server.port()) + "\r\n");
        ini.close();
        m_client.load(m_dir.path(), m_dir.filePath(QStringLiteral("quorvel")), {});
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->runDeferredStartup();
        m_window->show();
    }

    QString serverText() const { return m_window->page(0)->view()->toPlainText(); }

    NgircdFixture m_server;
    QTemporaryDir m_dir;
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
    QFile ini(m_dir.filePath(QStringLiteral("quorvel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("FirstRun=0\r\n"));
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
