// Two clients on a real IRC server send each other a file: the offer goes
// through the server, the bytes directly; asked about or taken at once, cut
// and resumed with RESUME and ACCEPT through the server.
#include "ClientFolder.h"
#include "NgircdFixture.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "dcc/DccController.h"
#include "irc/ConnectionTimers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 20000;

class ClientDcc : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start({})) << m_server.errorText().toStdString();
        const QByteArray server =
            "[IRC-Servers]\r\nServerCount=1\r\nServer1=127.0.0.1:" + QByteArray::number(m_server.port()) + "\r\n";
        m_aliceFolder = std::make_unique<ClientFolder>("[Main]\r\nNickname=alice\r\n" + server);
        m_bobFolder = std::make_unique<ClientFolder>("[Main]\r\nNickname=bob\r\n" + server);
        ASSERT_TRUE(m_aliceFolder->isValid() && m_bobFolder->isValid());
        m_aliceFolder->load(m_alice);
        m_bobFolder->load(m_bob);
        for (Client* client : {&m_alice, &m_bob}) {
            client->connectCommand();
            ASSERT_TRUE(waitFor([client] { return client->eventState().registered; }, kTimeoutMs))
                << m_server.log().toStdString();
        }
        m_content = bytePattern(3 * 1024 * 1024 + 17);
        ASSERT_TRUE(writeFile(m_aliceFolder->path() + "/holiday photos.zip", m_content));
    }

    // Alice offers her file to bob.
    void offer() {
        ASSERT_TRUE(m_alice.dcc()->openSend("bob"));
        QString error;
        ASSERT_TRUE(m_alice.dcc()->startSend(m_aliceFolder->path() + "/holiday photos.zip", "bob", 0, &error))
            << error.toStdString();
    }
    bool received(const QString& path) {
        return waitFor(
                   [&] {
                       const DccController::Receive* r = m_bob.dcc()->receive();
                       return r && r->receiver.state() == DccReceiver::State::Complete;
                   },
                   kTimeoutMs) &&
               readFile(path) == m_content;
    }

    NgircdFixture m_server;
    std::unique_ptr<ClientFolder> m_aliceFolder;
    std::unique_ptr<ClientFolder> m_bobFolder;
    Client m_alice;
    Client m_bob;
    QByteArray m_content;
};

TEST_F(ClientDcc, AnOfferIsAskedAboutAndReceivedWhereTheUserPutsIt) {
    offer();
    ASSERT_TRUE(waitFor([&] { return m_bob.dcc()->isOfferQuestionOpen(); }, kTimeoutMs));
    EXPECT_EQ(m_bob.dcc()->questionOffer()->fileName, "holiday_photos.zip");
    EXPECT_EQ(m_bob.dcc()->questionOffer()->size, m_content.size());
    // Keep-alive every 30 s while the question waits; the settings stay as they are.
    EXPECT_EQ(m_bob.timers()->keepAliveInterval(), 30000);
    EXPECT_NE(m_bob.settings().pingTime, 30);
    m_bob.dcc()->answerOffer(true);
    EXPECT_EQ(m_bob.timers()->keepAliveInterval(), m_bob.settings().pingTime * 1000);
    ASSERT_TRUE(m_bob.dcc()->receive());
    const QString target = m_bobFolder->path() + "/chosen.zip";
    QString error;
    ASSERT_TRUE(m_bob.dcc()->receiveTo(target, false, &error)) << error.toStdString();
    EXPECT_TRUE(received(target));
    EXPECT_TRUE(
        waitFor([&] { return m_alice.dcc()->send()->sender.state() == DccSender::State::Complete; }, kTimeoutMs));
}

TEST_F(ClientDcc, ACutTransferIsResumedThroughTheServer) {
    // Bob has the first megabyte from an earlier, cut transfer.
    const QString target = m_bobFolder->path() + "/photos.zip";
    ASSERT_TRUE(writeFile(target, m_content.left(1024 * 1024)));
    offer();
    ASSERT_TRUE(waitFor([&] { return m_bob.dcc()->isOfferQuestionOpen(); }, kTimeoutMs));
    m_bob.dcc()->answerOffer(true);
    QString error;
    ASSERT_TRUE(m_bob.dcc()->receiveTo(target, true, &error)) << error.toStdString();
    // RESUME to alice and her ACCEPT both travel through the server.
    EXPECT_TRUE(received(target));
    EXPECT_EQ(m_alice.dcc()->send()->sender.startPosition(), 1024 * 1024);
}

TEST_F(ClientDcc, AutomaticReceivingFromALocalServerLandsInTheDownloadFolder) {
    m_bob.settings().autoGet = true;
    offer();
    const QString downloads = QDir(m_bobFolder->path()).filePath("Downloads");
    EXPECT_TRUE(received(QDir(downloads).filePath("holiday_photos.zip")));
    EXPECT_FALSE(m_bob.dcc()->isOfferQuestionOpen());
}

} // namespace
