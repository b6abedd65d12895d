// The example plug-in inside the client on a real IRC server: switched on by
// LastBots at registration, answering a channel, polled while connected,
// switched off by /PLUGIN.
#include "ClientFolder.h"
#include "IrcPeer.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "input/CommandInterpreter.h"
#include "output/ConversationWindow.h"
#include "output/WindowRegistry.h"
#include "plugins/PluginManager.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every wait on the server or on the peer gets fifteen seconds, because a real server process has
// to register the client and relay each line.
constexpr int kTimeoutMs = 15000;

// Each test starts with the client registered on a fresh server and the example library loaded as
// its one plug-in, with both the client and a second connection named peer sitting in #test.
class ClientPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start({})) << m_server.errorText().toStdString();
        // The settings name the bot as ECHO.so, but the file is copied below as echo.so, and the
        // test expects lastBots to read back the lower-case name.
        m_folder = std::make_unique<ClientFolder>("[Main]\r\nNickname=bob\r\nEnablePlugin=1\r\nLastBots=ECHO.so\r\n"
                                                  "PluginPath=Plugins\\\r\n[IRC-Servers]\r\nServerCount=1\r\n"
                                                  "Server1=127.0.0.1:" +
                                                  QByteArray::number(m_server.port()) + "\r\n");
        ASSERT_TRUE(m_folder->isValid());
        const QString plugins = m_folder->path() + "/Plugins";
        ASSERT_TRUE(QDir().mkpath(plugins));
        QFile::setPermissions(plugins, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_ECHO_PLUGIN), plugins + "/echo.so"));
        QFile::setPermissions(plugins + "/echo.so", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_folder->load(m_client);
        // Loading must find exactly the one copied library before any network step is taken.
        ASSERT_EQ(m_client.plugins()->entries().size(), 1u);

        m_client.connectCommand();
        // The client's own registration is awaited first; on a timeout, the server's log is
        // printed with the failure.
        ASSERT_TRUE(waitFor([&] { return m_client.eventState().registered; }, kTimeoutMs))
            << m_server.log().toStdString();
        ASSERT_TRUE(m_peer.connectTo(m_server.port()));
        m_client.interpreter()->executeLine("/join #test");
        ASSERT_TRUE(waitFor([&] { return m_client.windows()->findWindow("#test") > 0; }, kTimeoutMs));
        m_peer.send("JOIN #test");
        // 366 ends the names list the server sends after a JOIN, so once the peer sees it, both
        // connections are in #test.
        ASSERT_TRUE(m_peer.waitForLine("366 peer #test", kTimeoutMs));
    }

    // The peer says `text` in #test and waits for the client's `answer` there.
    bool answers(const QByteArray& text, const QByteArray& answer) {
        // The line count is remembered so that both waits below look only at lines after this
        // message, never at an earlier answer.
        const qsizetype from = m_peer.lines().size();
        m_peer.send("PRIVMSG #test :" + text);
        // Both waits search from the same starting line, so the line from bob and the answer text
        // may be one and the same line.
        return m_peer.waitForLine(":bob!", kTimeoutMs, from) && m_peer.waitForLine(answer, kTimeoutMs, from);
    }

    NgircdFixture m_server;
    std::unique_ptr<ClientFolder> m_folder;
    Client m_client;
    IrcPeer m_peer{"peer"};
};

TEST_F(ClientPlugin, LastBotsSwitchTheExampleOnAndItAnswersTheChannel) {
    // The ECHO.so setting comes back under the lower-case file name.
    EXPECT_EQ(m_client.plugins()->lastBots(), QList<QByteArray>{"echo.so"});
    ASSERT_TRUE(answers("!echo hello from peer", "PRIVMSG #test :hello from peer"));
    // The example declares UTF-8: every script and emoji go through it whole.
    ASSERT_TRUE(answers("!echo привет 😀 Ωμέγα", "PRIVMSG #test :привет 😀 Ωμέγα"));
    // The answer was shown as the user's own message where the user is.
    const ConversationWindow* view = m_client.windows()->activeWindow();
    ASSERT_NE(view, nullptr);
    bool shown = false;
    for (const OutputLine& line : view->lines())
        shown = shown || (line.text.contains("hello from peer") && line.text.contains("bob"));
    EXPECT_TRUE(shown);

    // Ten polls a second while connected.
    spinEventLoop(600);
    const qsizetype from = m_peer.lines().size();
    m_peer.send("PRIVMSG #test :!polls");
    ASSERT_TRUE(m_peer.waitForLine(" polls so far", kTimeoutMs, from));
    const QByteArray line = m_peer.lines().last();
    // The count is the first word after "#test :", which is seven characters long; ":x PRIVMSG
    // #test :6 polls so far" gives 6.
    const int polls = line.mid(line.indexOf("#test :") + 7).split(' ').first().toInt();
    EXPECT_GE(polls, 3) << line.constData();

    m_client.interpreter()->executeLine("/plugin -echo");
    EXPECT_TRUE(m_client.plugins()->lastBots().isEmpty());
    const qsizetype before = m_peer.lines().size();
    m_peer.send("PRIVMSG #test :!echo nobody home");
    // The PONG shows the server has handled the peer's earlier line; the further half second gives
    // any late answer time to arrive before the check.
    m_peer.send("PING :marker");
    ASSERT_TRUE(m_peer.waitForLine("PONG", kTimeoutMs, before));
    spinEventLoop(500);
    for (qsizetype i = before; i < m_peer.lines().size(); ++i)
        EXPECT_FALSE(m_peer.lines()[i].contains("nobody home")) << m_peer.lines()[i].constData();
}

} // namespace
