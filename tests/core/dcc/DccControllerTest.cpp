// What a stranger's DCC messages can make us do: offers asked about or taken
// into the download folder, RESUME and ACCEPT only when they fit what we
// offered or asked for.
#include "dcc/DccController.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "config/Settings.h"
#include "dcc/DccAddress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

class DccControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_downloads = m_dir.filePath("Downloads");
        m_controller =
            std::make_unique<DccController>(m_settings, DccController::Services{
                                                            [this](const QByteArray& line) { m_lines.append(line); },
                                                            [] { return true; },
                                                            [] { return QHostAddress(QHostAddress::LocalHost); },
                                                            [this] { return m_server; },
                                                            [] { return QNetworkProxy(QNetworkProxy::NoProxy); },
                                                            [this](bool open) { m_questionStates.append(open); },
                                                            [this] { return m_downloads; },
                                                        });
    }

    // A sender of `content` on loopback, as another client would run it.
    quint16 serve(DccSender& sender, const QString& name, const QByteArray& content) {
        EXPECT_TRUE(writeFile(m_dir.filePath(name), content));
        EXPECT_TRUE(sender.setFile(m_dir.filePath(name), nullptr));
        return sender.listen(QHostAddress::LocalHost, 0, 0);
    }
    static DccOffer offer(const QByteArray& name, quint16 port, qint64 size, const char* address = "127.0.0.1") {
        DccOffer o;
        o.fileName = name;
        o.address = QByteArray::number(DccAddress::toNumber(address));
        o.port = port;
        o.size = size;
        o.nick = "alice";
        return o;
    }

    QTemporaryDir m_dir;
    QString m_downloads;
    Settings m_settings;
    QHostAddress m_server{QHostAddress::LocalHost};
    QList<QByteArray> m_lines;
    QList<bool> m_questionStates;
    std::unique_ptr<DccController> m_controller;
};

TEST_F(DccControllerTest, AnOfferIsAskedAboutOnceAndASecondOneIsNotQueued) {
    QList<DccOffer> asked;
    QObject::connect(m_controller.get(), &DccController::offerQuestionRequested,
                     [&asked](const DccOffer& o) { asked.append(o); });
    m_controller->offerReceived(offer("a.txt", 5000, 10));
    m_controller->offerReceived(offer("b.txt", 5001, 10));
    ASSERT_EQ(asked.size(), 1);
    ASSERT_TRUE(m_controller->questionOffer());
    EXPECT_EQ(m_controller->questionOffer()->fileName, "a.txt") << "Yes accepts what the question names";
    EXPECT_EQ(m_questionStates, QList<bool>{true});
    m_controller->answerOffer(true);
    EXPECT_EQ(m_questionStates, (QList<bool>{true, false}));
    ASSERT_TRUE(m_controller->receive());
    EXPECT_EQ(m_controller->receive()->offer.fileName, "a.txt");

    // Names that are nothing at all are not even asked about.
    m_controller->closeReceive();
    m_controller->offerReceived(offer("..", 5000, 10));
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(DccControllerTest, AutomaticReceivesLandInTheDownloadFolderWithoutOverwriting) {
    m_settings.autoGet = true;
    const QByteArray content = bytePattern(70000);
    for (const char* expected : {"report.pdf", "report (1).pdf"}) {
        DccSender sender;
        const quint16 port = serve(sender, "source.pdf", content);
        m_controller->offerReceived(offer("../../report.pdf", port, content.size()));
        ASSERT_TRUE(m_controller->receive()) << "taken without asking";
        ASSERT_TRUE(
            waitFor([&] { return m_controller->receive()->receiver.state() == DccReceiver::State::Complete; }, kWaitMs))
            << m_controller->receive()->receiver.message().toStdString();
        EXPECT_EQ(readFile(QDir(m_downloads).filePath(expected)), content) << expected;
        m_controller->closeReceive();
    }
    EXPECT_EQ(QDir(m_downloads).entryList(QDir::Files), (QStringList{"report (1).pdf", "report.pdf"}));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("report.pdf")));
}

TEST_F(DccControllerTest, WhatLiesInTheDownloadFolderIsNeitherFollowedNorEmptied) {
    m_settings.autoGet = true;
    ASSERT_TRUE(QDir().mkpath(m_downloads));
    const QByteArray content = bytePattern(40000);
    // A part file of the full size, and a link where a part file would go.
    const QString full = QDir(m_downloads).filePath("a.bin.40000.part");
    ASSERT_TRUE(writeFile(full, content));
    const QString outside = m_dir.filePath("precious.txt");
    ASSERT_TRUE(writeFile(outside, "keep me"));
    ASSERT_TRUE(QFile::link(outside, QDir(m_downloads).filePath("b.bin.40000.part")));
    for (const char* name : {"a.bin", "b.bin"}) {
        DccSender sender;
        const quint16 port = serve(sender, "source.bin", content);
        m_controller->offerReceived(offer(name, port, content.size()));
        ASSERT_TRUE(m_controller->receive());
        ASSERT_TRUE(
            waitFor([&] { return m_controller->receive()->receiver.state() == DccReceiver::State::Complete; }, kWaitMs))
            << name << ": " << m_controller->receive()->receiver.message().toStdString();
        EXPECT_EQ(readFile(QDir(m_downloads).filePath(name)), content) << name;
        m_controller->closeReceive();
    }
    EXPECT_EQ(readFile(full), content) << "not emptied";
    EXPECT_EQ(readFile(outside), "keep me") << "the link was not followed";
}

TEST_F(DccControllerTest, HostileOffersAreAskedAboutInsteadOfTaken) {
    m_settings.autoGet = true;
    m_server = QHostAddress("198.51.100.7"); // a public IRC server
    QList<DccOffer> asked;
    QObject::connect(m_controller.get(), &DccController::offerQuestionRequested,
                     [&asked](const DccOffer& o) { asked.append(o); });
    m_controller->offerReceived(offer("a.txt", 5000, 10, "127.0.0.1"));
    EXPECT_FALSE(m_controller->receive());
    EXPECT_EQ(asked.size(), 1);
    m_controller->answerOffer(false);
    m_controller->offerReceived(offer("a.txt", 80, 10, "203.0.113.9"));
    EXPECT_EQ(asked.size(), 2);
    m_controller->answerOffer(false);
    // A LAN server does not make this computer's own services fair game.
    m_server = QHostAddress("192.168.0.2");
    m_controller->offerReceived(offer("a.txt", 5000, 10, "127.0.0.1"));
    EXPECT_EQ(asked.size(), 3);
    m_controller->answerOffer(false);
    m_server = QHostAddress("198.51.100.7");
    m_settings.dccAutoGetMaxMB = 1;
    m_controller->offerReceived(offer("big.iso", 5000, 5 * 1024 * 1024, "203.0.113.9"));
    EXPECT_EQ(asked.size(), 4);
    EXPECT_FALSE(m_controller->receive());
}

TEST_F(DccControllerTest, ResumeIsAcceptedOnlyWhenItFitsTheOffer) {
    ASSERT_TRUE(writeFile(m_dir.filePath("my file (1).txt"), bytePattern(5000)));
    ASSERT_TRUE(m_controller->openSend("bob"));
    QString error;
    ASSERT_TRUE(m_controller->startSend(m_dir.filePath("my file (1).txt"), "bob", 0, &error)) << error.toStdString();
    const quint16 port = m_controller->send()->sender.port();
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_TRUE(m_lines[1].startsWith("PRIVMSG bob :\x01"
                                      "DCC SEND my_file_(1).txt 2130706433 " +
                                      QByteArray::number(port) + " 5000\x01"))
        << m_lines[1].constData();

    const auto reply = [](const char* nick, quint16 port, qint64 position) {
        DccReply r;
        r.fileName = "my_file_(1).txt";
        r.nick = nick;
        r.port = port;
        r.position = position;
        return r;
    };
    struct Case {
        DccReply reply;
        bool accepted;
    };
    Case cases[] = {
        {reply("mallory", port, 1000), false}, // not whom we offered to
        {reply("bob", quint16(port + 1), 1000), false},
        {reply("bob", port, 5001), false}, // beyond the file
        {reply("bob", port, -1), false},
        {reply("BOB", port, 1000), true},
    };
    // The peer's name for the file is not echoed back: a 0x01 in it would end our CTCP.
    cases[4].reply.fileName = "x\x01PRIVMSG victim :hi";
    for (const Case& c : cases) {
        const qsizetype before = m_lines.size();
        m_controller->resumeSend(c.reply);
        EXPECT_EQ(m_lines.size() > before, c.accepted) << c.reply.nick.constData() << " " << c.reply.position;
    }
    EXPECT_EQ(m_lines.last(), "PRIVMSG bob :\x01"
                              "DCC ACCEPT my_file_(1).txt " +
                                  QByteArray::number(port) + " 1000\x01");
    EXPECT_EQ(m_controller->send()->sender.startPosition(), 1000);
}

TEST_F(DccControllerTest, APartialFileIsResumedOnlyWithTheAcceptItAskedFor) {
    m_settings.autoGet = true;
    const QByteArray content = bytePattern(50000);
    ASSERT_TRUE(QDir().mkpath(m_downloads));
    ASSERT_TRUE(writeFile(QDir(m_downloads).filePath("song.ogg.50000.part"), content.left(20000)));
    DccSender sender;
    const quint16 port = serve(sender, "song.ogg", content);
    m_controller->offerReceived(offer("song.ogg", port, content.size()));
    ASSERT_TRUE(m_controller->receive());
    ASSERT_FALSE(m_lines.isEmpty());
    EXPECT_EQ(m_lines.last(), "PRIVMSG alice :\x01"
                              "DCC RESUME song.ogg " +
                                  QByteArray::number(port) + " 20000\x01");

    const auto accept = [port](const char* nick, int portShift, qint64 position) {
        DccReply r;
        r.nick = nick;
        r.port = quint16(port + portShift);
        r.position = position;
        return r;
    };
    for (const DccReply& wrong : {accept("mallory", 0, 20000), accept("alice", 1, 20000), accept("alice", 0, 0)}) {
        m_controller->acceptReceive(wrong);
        EXPECT_EQ(m_controller->receive()->receiver.state(), DccReceiver::State::Idle);
    }
    sender.setStartPosition(20000);
    m_controller->acceptReceive(accept("alice", 0, 20000));
    ASSERT_TRUE(
        waitFor([&] { return m_controller->receive()->receiver.state() == DccReceiver::State::Complete; }, kWaitMs))
        << m_controller->receive()->receiver.message().toStdString();
    EXPECT_EQ(readFile(QDir(m_downloads).filePath("song.ogg")), content);
    EXPECT_FALSE(QFile::exists(QDir(m_downloads).filePath("song.ogg.50000.part")));
}

} // namespace
