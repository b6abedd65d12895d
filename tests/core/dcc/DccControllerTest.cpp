// What a stranger's DCC messages can make us do: offers asked about or taken
// into the download folder, RESUME and ACCEPT only when they fit what we
// offered or asked for.
#include "dcc/DccController.h"
#include "FreePort.h"
#include "ScriptedDccSender.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "config/Settings.h"
#include "dcc/DccAddress.h"
#include "output/TextLinks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Time limit, in milliseconds, given to each waitFor below for a transfer to reach the awaited
// state.
constexpr int kWaitMs = 10000;

// Builds one DccController for each test and records everything it reports through its service
// callbacks, so a test can drive it with offers, replies and answers and then check what it sent,
// asked and announced.
class DccControllerTest : public ::testing::Test {
protected:
    // The callbacks capture `this` and read m_local, m_server and m_downloads when they are
    // called, not when they are built, so a test may change those fields after construction and
    // the controller sees the new values.
    void SetUp() override {
        // ASSERT in SetUp stops the test before a controller is built on a temporary directory
        // that could not be made.
        ASSERT_TRUE(m_dir.isValid());
        // The folder is only named here, not created; the automatic-receive test relies on the
        // received file being placed there without any mkpath of its own.
        m_downloads = m_dir.filePath("Downloads");
        m_controller = std::make_unique<DccController>(
            m_settings, DccController::Services{
                            [this](const QByteArray& line) { m_lines.append(line); },
                            [] { return true; },
                            [this] { return m_local; },
                            [this] { return m_server; },
                            [] { return QNetworkProxy(QNetworkProxy::NoProxy); },
                            [this](bool open) { m_questionStates.append(open); },
                            [this] { return m_downloads; },
                            [this](const QByteArray& nick, const QByteArray& text, bool failure) {
                                m_announced.append({nick, text, failure});
                            },
                        });
    }

    // One announcement, as passed to the last callback: who it concerns, its text and whether it
    // reports a failure.
    struct Announced {
        QByteArray nick;
        QByteArray text;
        bool failure = false;
    };
    // The lines that mention `part`.
    QList<Announced> announcedWith(const QByteArray& part) const {
        QList<Announced> found;
        for (const Announced& a : m_announced)
            if (a.text.contains(part))
                found.append(a);
        return found;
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
    // Both addresses default to loopback, which is what lets auto-get take the loopback offers in
    // the other tests; the hostile-offer test changes m_server to show the other side.
    QHostAddress m_server{QHostAddress::LocalHost};
    QHostAddress m_local{QHostAddress::LocalHost};
    QList<Announced> m_announced;
    QList<QByteArray> m_lines;
    QList<bool> m_questionStates;
    // Declared last so it is destroyed first, before the lists its callbacks append to.
    std::unique_ptr<DccController> m_controller;
};

// A second offer that arrives while the first question is open is dropped, not queued behind it;
// the question-state callback reports true on opening and false on answering.
TEST_F(DccControllerTest, AnOfferIsAskedAboutOnceAndASecondOneIsNotQueued) {
    QList<DccOffer> asked;
    QObject::connect(m_controller.get(), &DccController::offerQuestionRequested,
                     [&asked](const DccOffer& o) { asked.append(o); });
    // Nothing listens on ports 5000 or 5001; answering yes still creates the receive at once.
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
    // ".." reduces to no usable name, so the offer is dropped without a question even though the
    // question slot is free again.
    m_controller->offerReceived(offer("..", 5000, 10));
    EXPECT_EQ(asked.size(), 1);
}

// With autoGet on, loopback offers are taken without a question. The offered "../../report.pdf"
// keeps only its base name, and the second copy gets " (1)" instead of overwriting the first.
TEST_F(DccControllerTest, AutomaticReceivesLandInTheDownloadFolderWithoutOverwriting) {
    m_settings.autoGet = true;
    const QByteArray content = bytePattern(70000);
    for (const char* expected : {"report.pdf", "report (1).pdf"}) {
        // A fresh sender for each round; it goes out of scope once that round's receive is closed.
        DccSender sender;
        const quint16 port = serve(sender, "source.pdf", content);
        m_controller->offerReceived(offer("../../report.pdf", port, content.size()));
        ASSERT_TRUE(m_controller->receive()) << "taken without asking";
        ASSERT_TRUE(
            waitFor([&] { return m_controller->receive()->receiver.state() == DccReceiver::State::Complete; }, kWaitMs))
            << m_controller->receive()->receiver.message().toStdString();
        EXPECT_EQ(readFile(QDir(m_downloads).filePath(expected)), content) << expected;
        // Clears the receive so the next round's offer finds no transfer in place.
        m_controller->closeReceive();
    }
    // entryList sorts by name, and ' ' (0x20) comes before '.' (0x2E), so "report (1).pdf" is
    // listed first.
    EXPECT_EQ(QDir(m_downloads).entryList(QDir::Files), (QStringList{"report (1).pdf", "report.pdf"}));
    // The "../../" in the offer did not place anything in the parent of Downloads.
    EXPECT_FALSE(QFile::exists(m_dir.filePath("report.pdf")));

    // Each arrival is told, with the place it went and a link that opens the folder.
    ASSERT_EQ(m_announced.size(), 2);
    const QByteArray folderLink = QUrl::fromLocalFile(QDir(m_downloads).absolutePath()).toEncoded();
    for (const Announced& a : m_announced) {
        EXPECT_EQ(a.nick, "alice");
        EXPECT_FALSE(a.failure);
        // The link is taken from the last space-separated word of each announcement.
        const QByteArray link = TextLinks::findAddress(a.text.mid(a.text.lastIndexOf(' ') + 1));
        EXPECT_EQ(TextLinks::openableAddress(link), folderLink) << a.text.constData();
    }
    EXPECT_TRUE(m_announced[0].text.contains(QDir(m_downloads).absoluteFilePath("report.pdf").toUtf8()));
    EXPECT_TRUE(m_announced[1].text.contains(QDir(m_downloads).absoluteFilePath("report (1).pdf").toUtf8()));
}

// Part files are named "<name>.<size>.part". One already holds the full 40000 bytes; the other is
// a link to a file outside the folder. Both receives must write somewhere else and leave these as
// they were.
TEST_F(DccControllerTest, WhatLiesInTheDownloadFolderIsNeitherFollowedNorEmptied) {
    m_settings.autoGet = true;
    ASSERT_TRUE(QDir().mkpath(m_downloads));
    const QByteArray content = bytePattern(40000);
    // A part file of the full size, and a link where a part file would go.
    const QString full = QDir(m_downloads).filePath("a.bin.40000.part");
    ASSERT_TRUE(writeFile(full, content));
    const QString outside = m_dir.filePath("precious.txt");
    ASSERT_TRUE(writeFile(outside, "keep me"));
    // A link named exactly as the b.bin part file would be, pointing at precious.txt.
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
    // The whole file still arrived under a.bin, and the full-size part file beside it kept its
    // bytes.
    EXPECT_EQ(readFile(full), content) << "not emptied";
    EXPECT_EQ(readFile(outside), "keep me") << "the link was not followed";
}

// The server is public, so an offer that points at this machine's loopback is asked about instead
// of taken, even with autoGet on.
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
    // A different public address on port 80 is asked about as well.
    m_controller->offerReceived(offer("a.txt", 80, 10, "203.0.113.9"));
    EXPECT_EQ(asked.size(), 2);
    m_controller->answerOffer(false);
    // A LAN server does not make this computer's own services fair game.
    m_server = QHostAddress("192.168.0.2");
    m_controller->offerReceived(offer("a.txt", 5000, 10, "127.0.0.1"));
    EXPECT_EQ(asked.size(), 3);
    m_controller->answerOffer(false);
    m_server = QHostAddress("198.51.100.7");
    // A limit of 1 MB; the offer is 5 * 1024 * 1024 = 5242880 bytes, over it, so it is asked
    // about.
    m_settings.dccAutoGetMaxMB = 1;
    m_controller->offerReceived(offer("big.iso", 5000, 5 * 1024 * 1024, "203.0.113.9"));
    EXPECT_EQ(asked.size(), 4);
    // The question is still open, so no receive exists yet.
    EXPECT_FALSE(m_controller->receive());
}

// Spaces in the local name become underscores in the SEND line, and 2130706433 is the loopback
// address of m_local. The SEND line is the second line sent; the first line is not checked here.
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

    // Builds a RESUME reply for our offered name and port at the given byte position.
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
    // Only a reply from the nick we offered to, on our port, with a position from 0 to 5000, may
    // move the start. The nick comparison ignores case, so "BOB" is accepted.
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
        // Acceptance shows only as a new line sent; a refused RESUME sends nothing.
        const qsizetype before = m_lines.size();
        m_controller->resumeSend(c.reply);
        EXPECT_EQ(m_lines.size() > before, c.accepted) << c.reply.nick.constData() << " " << c.reply.position;
    }
    // The ACCEPT repeats our sanitized name and port with the asked position, and the sender is
    // moved to start there.
    EXPECT_EQ(m_lines.last(), "PRIVMSG bob :\x01"
                              "DCC ACCEPT my_file_(1).txt " +
                                  QByteArray::number(port) + " 1000\x01");
    EXPECT_EQ(m_controller->send()->sender.startPosition(), 1000);
}

// A 20000-byte part file for a 50000-byte offer makes the controller send RESUME at 20000 instead
// of connecting, and it waits for the matching ACCEPT.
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

    // The ACCEPT built here carries no file name; nick, port and position are what the checks
    // below vary.
    const auto accept = [port](const char* nick, int portShift, qint64 position) {
        DccReply r;
        r.nick = nick;
        r.port = quint16(port + portShift);
        r.position = position;
        return r;
    };
    // A wrong nick, a port one higher, or position 0 instead of the asked 20000 each leaves the
    // receiver Idle, not connected.
    for (const DccReply& wrong : {accept("mallory", 0, 20000), accept("alice", 1, 20000), accept("alice", 0, 0)}) {
        m_controller->acceptReceive(wrong);
        EXPECT_EQ(m_controller->receive()->receiver.state(), DccReceiver::State::Idle);
    }
    // A real peer that sent ACCEPT would start at 20000 itself; the test sender has to be told.
    sender.setStartPosition(20000);
    m_controller->acceptReceive(accept("alice", 0, 20000));
    ASSERT_TRUE(
        waitFor([&] { return m_controller->receive()->receiver.state() == DccReceiver::State::Complete; }, kWaitMs))
        << m_controller->receive()->receiver.message().toStdString();
    EXPECT_EQ(readFile(QDir(m_downloads).filePath("song.ogg")), content);
    // On completion the part file is gone and the whole content is under the plain name.
    EXPECT_FALSE(QFile::exists(QDir(m_downloads).filePath("song.ogg.50000.part")));
}

// The 1500 ms stall timeout lets the silent case fail within kWaitMs. Each case receives 30000 of
// 60000 bytes, then the sender either closes or goes quiet.
TEST_F(DccControllerTest, AReceiveThatDiesHalfWayEndsAndTheSendersNextOfferIsTaken) {
    m_settings.autoGet = true;
    m_controller->setStallTimeout(1500);
    int dialogsClosed = 0;
    QObject::connect(m_controller.get(), &DccController::receiveClosed, [&dialogsClosed] { ++dialogsClosed; });
    const QByteArray content = bytePattern(60000);
    struct Case {
        const char* name;
        ScriptedDccSender::Then then;
        const char* reason;
    };
    const Case cases[] = {
        {"the sender closes", ScriptedDccSender::Then::Close, "Incomplete: 30000 of 60000 bytes received"},
        {"the sender goes silent", ScriptedDccSender::Then::StaySilent, "Transfer stalled: 30000 of 60000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case so counts from the first case do not leak into the second.
        m_announced.clear();
        dialogsClosed = 0;
        // Serves the first 30000 bytes, then does what the case says.
        ScriptedDccSender dying(content.left(30000), c.then);
        m_controller->offerReceived(offer("movie.bin", dying.port(), content.size()));
        ASSERT_TRUE(m_controller->receive());
        ASSERT_TRUE(waitFor([&] { return m_controller->receive()->receiver.position() == 30000; }, kWaitMs));

        if (c.then == ScriptedDccSender::Then::StaySilent) {
            // While it runs, another offer is turned away, and the user hears of it.
            m_controller->offerReceived(offer("other.bin", 5999, 10));
            EXPECT_EQ(m_controller->receive()->offer.fileName, "movie.bin");
            EXPECT_EQ(announcedWith("other.bin").size(), 1);
            EXPECT_FALSE(m_controller->isTakingOffers());
        }

        ASSERT_TRUE(
            waitFor([&] { return m_controller->receive()->receiver.state() == DccReceiver::State::Failed; }, kWaitMs));
        EXPECT_TRUE(m_controller->receive()->receiver.message().startsWith(QString::fromLatin1(c.reason)))
            << m_controller->receive()->receiver.message().toStdString();
        const QList<Announced> failed = announcedWith(c.reason);
        ASSERT_EQ(failed.size(), 1) << "a line says how it ended";
        EXPECT_TRUE(failed[0].failure);
        EXPECT_EQ(failed[0].nick, "alice");
        // Once the receive has Failed, a new offer may replace it.
        EXPECT_TRUE(m_controller->isTakingOffers()) << "an ended transfer keeps no offer out";

        // The sender offers again: the ended transfer gives way, the part
        // that came is kept and the rest asked for.
        DccSender again;
        const quint16 port = serve(again, "movie.src", content);
        // The same name from the same nick: the failed receive is closed (its dialog signal fires
        // once), the 30000 bytes are kept as a part, and RESUME asks for the remaining 30000.
        m_controller->offerReceived(offer("movie.bin", port, content.size()));
        EXPECT_EQ(dialogsClosed, 1) << "the ended transfer's dialog goes";
        ASSERT_TRUE(m_controller->receive());
        EXPECT_EQ(m_lines.last(), "PRIVMSG alice :\x01"
                                  "DCC RESUME movie.bin " +
                                      QByteArray::number(port) + " 30000\x01");
        again.setStartPosition(30000);
        DccReply accept;
        accept.nick = "alice";
        accept.port = port;
        accept.position = 30000;
        m_controller->acceptReceive(accept);
        ASSERT_TRUE(
            waitFor([&] { return m_controller->receive()->receiver.state() == DccReceiver::State::Complete; }, kWaitMs))
            << m_controller->receive()->receiver.message().toStdString();
        EXPECT_EQ(readFile(m_controller->receive()->target), content);
        m_controller->closeReceive();
    }
}

// A send that is still waiting for its receiver counts as a running transfer, so an incoming offer
// is not asked about.
TEST_F(DccControllerTest, AnEndedSendGivesWayToAnOfferToo) {
    ASSERT_TRUE(writeFile(m_dir.filePath("mine.txt"), "x"));
    ASSERT_TRUE(m_controller->openSend("bob"));
    ASSERT_TRUE(m_controller->startSend(m_dir.filePath("mine.txt"), "bob", 0, nullptr));
    QList<DccOffer> asked;
    QObject::connect(m_controller.get(), &DccController::offerQuestionRequested,
                     [&asked](const DccOffer& o) { asked.append(o); });
    m_controller->offerReceived(offer("a.txt", 5000, 10));
    EXPECT_TRUE(asked.isEmpty()) << "an offer waiting for its receiver is a transfer";
    // Nobody comes for it.
    m_controller->send()->sender.stop();
    m_controller->send()->sender.setTimeouts(100, 60000, 30000);
    ASSERT_NE(m_controller->send()->sender.listen(QHostAddress::LocalHost, 0, 0), 0);
    ASSERT_TRUE(waitFor([&] { return m_controller->isSendEnded(); }, kWaitMs));
    EXPECT_EQ(announcedWith("Nobody connected").size(), 1);
    m_controller->offerReceived(offer("a.txt", 5000, 10));
    EXPECT_EQ(asked.size(), 1);
    // The ended send was cleared to make room for the offer.
    EXPECT_FALSE(m_controller->send());
}

// While a send waits, openSend for someone else is refused and asks for the running send's dialog
// to be brought back; once the send has ended, openSend replaces it quietly.
TEST_F(DccControllerTest, TheProgramsOwnSendReplacesAnEndedTransferButNotARunningOne) {
    ASSERT_TRUE(writeFile(m_dir.filePath("mine.txt"), "x"));
    int broughtBack = 0;
    QObject::connect(m_controller.get(), &DccController::bringBackRequested, [&broughtBack] { ++broughtBack; });
    ASSERT_TRUE(m_controller->openSend("bob"));
    ASSERT_TRUE(m_controller->startSend(m_dir.filePath("mine.txt"), "bob", 0, nullptr));
    EXPECT_FALSE(m_controller->openSend("carol")) << "a send waiting for its receiver still runs";
    EXPECT_EQ(broughtBack, 1);
    m_controller->send()->sender.stop();
    m_controller->send()->sender.setTimeouts(100, 60000, 30000);
    ASSERT_NE(m_controller->send()->sender.listen(QHostAddress::LocalHost, 0, 0), 0);
    ASSERT_TRUE(waitFor([&] { return m_controller->isSendEnded(); }, kWaitMs));
    EXPECT_TRUE(m_controller->openSend("carol"));
    EXPECT_EQ(broughtBack, 1) << "the ended send's dialog is not brought back";
    ASSERT_TRUE(m_controller->send());
    EXPECT_EQ(m_controller->send()->nick, "carol");
    EXPECT_FALSE(m_controller->isSendEnded());
}

// Choosing overwrite writes into a separate part file; the old target is replaced only when all
// 80000 bytes arrive, and no part file is left afterwards.
TEST_F(DccControllerTest, OverwritingKeepsTheOldFileUntilTheNewOneIsComplete) {
    const QByteArray content = bytePattern(80000);
    const QString target = m_dir.filePath("mine.bin");
    struct Case {
        const char* name;
        int sentBytes; // -1: nobody at the offered port
        bool replaced;
    };
    const Case cases[] = {
        {"the sender never answers", -1, false},
        {"the sender stops half-way", 40000, false},
        {"the file comes whole", 80000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(target, "the old file, which the user still has"));
        std::unique_ptr<ScriptedDccSender> peer;
        // A port with nothing listening, so the connection is refused.
        quint16 port = freeLoopbackPort();
        if (c.sentBytes >= 0) {
            peer = std::make_unique<ScriptedDccSender>(content.left(c.sentBytes), ScriptedDccSender::Then::Close);
            port = peer->port();
        }
        m_controller->offerReceived(offer("mine.bin", port, content.size()));
        m_controller->answerOffer(true);
        ASSERT_TRUE(m_controller->receive());
        // Shorter than the offer: the user is asked "resume or overwrite?" and overwrites.
        ASSERT_EQ(m_controller->existingTarget(target), DccController::ExistingTarget::Shorter);
        QString error;
        // false asks for overwrite, not resume.
        ASSERT_TRUE(m_controller->receiveTo(target, false, &error)) << error.toStdString();
        EXPECT_EQ(readFile(target), "the old file, which the user still has") << "untouched before the sender answers";
        ASSERT_TRUE(waitFor([&] { return m_controller->isReceiveEnded(); }, kWaitMs));
        EXPECT_EQ(readFile(target), c.replaced ? content : QByteArray("the old file, which the user still has"));
        if (c.replaced) {
            EXPECT_EQ(m_controller->receive()->target, target);
            EXPECT_TRUE(m_controller->receive()->error.isEmpty()) << m_controller->receive()->error.toStdString();
        }
        m_controller->closeReceive();
        // Only the target matches "mine*"; the part file was removed in every case.
        EXPECT_EQ(QDir(m_dir.path()).entryList({"mine*"}, QDir::Files), QStringList{"mine.bin"})
            << "no part file is left beside it";
    }
    // Cancelled while the bytes come: the old file stays, the part goes.
    ASSERT_TRUE(writeFile(target, "the old file, which the user still has"));
    // 1000 bytes arrive, then the sender goes quiet, so closeReceive happens mid-transfer.
    ScriptedDccSender slow(content.left(1000), ScriptedDccSender::Then::StaySilent);
    m_controller->offerReceived(offer("mine.bin", slow.port(), content.size()));
    m_controller->answerOffer(true);
    ASSERT_TRUE(m_controller->receiveTo(target, false, nullptr));
    ASSERT_TRUE(waitFor([&] { return m_controller->receive()->receiver.position() == 1000; }, kWaitMs));
    m_controller->closeReceive();
    EXPECT_EQ(readFile(target), "the old file, which the user still has");
    EXPECT_EQ(QDir(m_dir.path()).entryList({"mine*"}, QDir::Files), QStringList{"mine.bin"});
}

// m_local stands for the connection's own address. Packet size 0 leaves the sender at 512 bytes.
TEST_F(DccControllerTest, AnOfferNamesTheChosenInterfaceAndSendsInTheChosenPackets) {
    ASSERT_TRUE(writeFile(m_dir.filePath("f.txt"), bytePattern(100)));
    m_local = QHostAddress("10.9.8.7"); // the IRC connection's own address
    m_settings.packetSize = 0;
    struct Case {
        QByteArray dccAddress; // the setting
        QHostAddress chosen;
        QByteArray announced;
    };
    // An empty setting with no chosen interface announces m_local. A chosen interface is announced
    // in place of m_local. A configured address beats both.
    const Case cases[] = {
        {"", QHostAddress(), QByteArray::number(DccAddress::toNumber("10.9.8.7"))},
        {"", QHostAddress(QHostAddress::LocalHost), "2130706433"},
        // A configured address is what the outside sees: it wins.
        {"203.0.113.4", QHostAddress(QHostAddress::LocalHost), QByteArray::number(DccAddress::toNumber("203.0.113.4"))},
    };
    for (const Case& c : cases) {
        // Settings are read when the send starts, so each case can change them on the same
        // controller.
        m_settings.dccAddress = c.dccAddress;
        m_lines.clear();
        ASSERT_TRUE(m_controller->openSend("bob"));
        ASSERT_TRUE(m_controller->startSend(m_dir.filePath("f.txt"), "bob", 0, nullptr, c.chosen));
        ASSERT_EQ(m_lines.size(), 2);
        EXPECT_TRUE(m_lines[1].contains(" f.txt " + c.announced + " ")) << m_lines[1].constData();
        EXPECT_EQ(m_controller->send()->sender.packetSize(), 512);
        // Frees the send slot so the next case's openSend succeeds.
        m_controller->closeSend();
    }
}

} // namespace
