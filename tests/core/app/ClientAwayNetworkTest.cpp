// Away and back against a real IRC server: the desktop's idle time (played
// by the test) and the away command, as the server and another user see them.
#include "ClientFolder.h"
#include "FakeIdleSource.h"
#include "IrcPeer.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "app/IdlePass.h"
#include "irc/AwayControl.h"
#include "irc/IrcConnection.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 15000;

class ClientAway : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start({})) << m_server.errorText().toStdString();
        m_folder = std::make_unique<ClientFolder>(
            "[Main]\r\nNickname=bob\r\nEnableAutoaway=1\r\nAutoawayTime=10\r\nChangeNick=1\r\n"
            "AutoNick=%nick%_away\r\nAutoaway=1\r\nAutoawayMsg=I'm away\r\n"
            "[IRC-Servers]\r\nServerCount=1\r\nServer1=127.0.0.1:" +
            QByteArray::number(m_server.port()) + "\r\n");
        ASSERT_TRUE(m_folder->isValid());
        m_folder->load(m_client);
        m_client.setIdleSource(&m_idle);
        m_client.connectCommand();
        ASSERT_TRUE(waitFor([&] { return m_client.eventState().registered; }, kTimeoutMs))
            << m_server.log().toStdString();
        ASSERT_TRUE(m_peer.connectTo(m_server.port()));
    }

    // The peer asks the server who `nick` is and whether the user is away,
    // again until the answer is as expected: the server takes its time over
    // a client's lines sent in a burst.
    bool serverSees(const QByteArray& nick, bool away) {
        QList<QByteArray> answer;
        for (int attempt = 0; attempt < 20; ++attempt) {
            const qsizetype from = m_peer.lines().size();
            m_peer.send("WHOIS " + nick);
            if (!m_peer.waitForLine("318 peer " + nick + " ", kTimeoutMs, from))
                return false;
            answer = m_peer.lines().mid(from);
            bool seen = false;
            bool marked = false;
            for (const QByteArray& line : answer) {
                seen = seen || line.contains(" 311 peer " + nick + " ");
                marked = marked || line.contains(" 301 peer " + nick + " :I'm away");
            }
            if (seen && marked == away)
                return true;
            spinEventLoop(500);
        }
        ADD_FAILURE() << answer.join("\n").constData();
        return false;
    }

    NgircdFixture m_server;
    std::unique_ptr<ClientFolder> m_folder;
    FakeIdleSource m_idle;
    Client m_client;
    IrcPeer m_peer{"peer"};
};

TEST_F(ClientAway, IdleDesktopGoesAwayAndTheFirstInputComesBack) {
    m_idle.idle = 10 * 60000 + 1;
    m_client.idlePass()->run();
    ASSERT_TRUE(waitFor([&] { return m_client.settings().nickname == "bob_away"; }, kTimeoutMs));
    EXPECT_TRUE(serverSees("bob_away", true));

    m_idle.idle = 300;
    m_client.idlePass()->run();
    ASSERT_TRUE(waitFor([&] { return m_client.settings().nickname == "bob"; }, kTimeoutMs));
    EXPECT_TRUE(serverSees("bob", false));
}

TEST_F(ClientAway, AwayCommandTogglesOnceTheServerConfirmed) {
    m_client.awayCommand();
    m_client.awayCommand(); // before the server's NICK: ignored
    ASSERT_TRUE(waitFor([&] { return m_client.settings().nickname == "bob_away"; }, kTimeoutMs));
    EXPECT_TRUE(serverSees("bob_away", true));
    EXPECT_TRUE(m_client.away().isManualAway());

    m_client.awayCommand();
    ASSERT_TRUE(waitFor([&] { return m_client.settings().nickname == "bob"; }, kTimeoutMs));
    EXPECT_TRUE(serverSees("bob", false));
}

TEST_F(ClientAway, ARefusedAwayNickLeavesTheCommandUsable) {
    IrcPeer squatter("bob_away");
    ASSERT_TRUE(squatter.connectTo(m_server.port()));
    m_client.awayCommand();
    ASSERT_TRUE(waitFor([&] { return !m_client.eventState().awayNickPending; }, kTimeoutMs));
    EXPECT_EQ(m_client.settings().nickname, "bob");
    // Back by hand, then away again: the command answers.
    m_client.awayCommand();
    EXPECT_FALSE(m_client.away().isAway());
    m_client.settings().autoNick = "%nick%_gone";
    m_client.awayCommand();
    ASSERT_TRUE(waitFor([&] { return m_client.settings().nickname == "bob_gone"; }, kTimeoutMs));
}

} // namespace
