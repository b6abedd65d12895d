// File transfers end to end over loopback, and against scripted peers that
// misbehave: too many bytes, too few, no acknowledgement, no connection.
#include "MicrosocksFixture.h"
#include "ScriptedDccSender.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "dcc/DccAddress.h"
#include "dcc/DccFileNames.h"
#include "dcc/DccReceiver.h"
#include "dcc/DccSender.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Upper bound, in milliseconds, for every waitFor condition in these tests.
constexpr int kWaitMs = 10000;

// safeName keeps only the last path part, whether split by / or \, drops control bytes (ASCII and
// UTF-8 C1), and turns a leading dot or colon into an underscore. So "../../.bashrc" keeps
// ".bashrc" and becomes "_bashrc", while "..", ".", "dir/" and all-control names leave nothing and
// give an empty name.
TEST(DccNames, StrangersNamesBecomeNamesInTheDownloadFolder) {
    struct Case {
        QByteArray offered;
        QByteArray safe;
    };
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", "_bashrc"},
        {"C:\\Windows\\evil.exe", "evil.exe"},
        {"/etc/passwd", "passwd"},
        {"a\x01"
         "b\x1F"
         "\x7F"
         "c.txt",
         "abc.txt"},
        {"..", ""},
        {".", ""},
        {"dir/", ""},
        {"\x01\x02", ""},
        {".hidden", "_hidden"},
        {":x", "_x"},                             // never a Qt resource path
        {"a\u0085b\u009F.txt", "ab.txt"},         // C1 controls in UTF-8
        {"\u00A0\u00E9.txt", "\u00A0\u00E9.txt"}, // the letters after them stay
    };
    // The hex of the offered bytes names the failing case, since several cases hold unprintable
    // bytes.
    for (const Case& c : cases)
        EXPECT_EQ(DccFileNames::safeName(c.offered), c.safe) << c.offered.toHex().constData();
    // 125 Cyrillic letters are 250 bytes: cut between letters, the extension kept.
    const QByteArray longName = QString(125, QChar(0x0436)).toUtf8() + ".mkv";
    const QByteArray cut = DccFileNames::safeName(longName);
    EXPECT_LE(cut.size(), DccFileNames::kLongestName);
    EXPECT_TRUE(cut.endsWith("\xD0\xB6.mkv")) << cut.constData();
    // With no extension, the 300 bytes are cut to exactly kLongestName.
    EXPECT_EQ(DccFileNames::safeName(QByteArray(300, 'a')).size(), DccFileNames::kLongestName);

    // freeName returns the name unchanged while nothing of that name is in the folder. Otherwise
    // it puts " (n)" before the first dot and skips numbers already taken, so with song.tar.gz and
    // song (1).tar.gz present the result is song (2).tar.gz. A name without a dot gets the number
    // at its end.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(DccFileNames::freeName(dir.path(), "song.tar.gz"), "song.tar.gz");
    ASSERT_TRUE(writeFile(dir.filePath("song.tar.gz"), "x"));
    ASSERT_TRUE(writeFile(dir.filePath("song (1).tar.gz"), "x"));
    EXPECT_EQ(DccFileNames::freeName(dir.path(), "song.tar.gz"), "song (2).tar.gz");
    ASSERT_TRUE(writeFile(dir.filePath("README"), "x"));
    EXPECT_EQ(DccFileNames::freeName(dir.path(), "README"), "README (1)");
    // Only the length is checked: 81 characters come back as 51.
    EXPECT_EQ(DccFileNames::shortenMiddle(QString(80, 'a') + "Z").size(), 51);
}

// toNumber reads a dotted IPv4 address with the first part most significant: 192*2^24 + 168*2^16 +
// 1*2^8 + 10 = 3232235786. A short form counts the missing parts as zero, so "10.0" gives
// 0x0A000000. A part over 255, a fifth part or a non-digit gives 0.
TEST(DccAddressRules, NumbersPortsAndWhatIsTakenWithoutAsking) {
    EXPECT_EQ(DccAddress::toNumber("192.168.1.10"), 3232235786u);
    EXPECT_EQ(DccAddress::toNumber("10.0"), 0x0A000000u);
    EXPECT_EQ(DccAddress::toNumber("1.2.3.256"), 0u);
    EXPECT_EQ(DccAddress::toNumber("1.2.3.4.5"), 0u);
    EXPECT_EQ(DccAddress::toNumber("a.b.c.d"), 0u);
    EXPECT_EQ(DccAddress::toDotted(3232235786u), "192.168.1.10");
    // portRange takes "low-high" or a single port, with spaces around allowed; a single port is a
    // range of one. Empty text, words, port 0, a reversed range, a port over 65535 and a bare dash
    // give no value.
    EXPECT_EQ(DccAddress::portRange("5000-5010"), std::make_pair(quint16(5000), quint16(5010)));
    EXPECT_EQ(DccAddress::portRange(" 6000 "), std::make_pair(quint16(6000), quint16(6000)));
    for (const char* bad : {"", "x", "0-10", "10-5", "5000-70000", "-"})
        EXPECT_FALSE(DccAddress::portRange(bad)) << bad;

    // Builds an offer with its address as the decimal text of the unsigned 32-bit number.
    const auto offer = [](const char* address, int port, qint64 size) {
        DccOffer o;
        o.address = QByteArray::number(DccAddress::toNumber(address));
        o.port = quint16(port);
        o.size = size;
        return o;
    };
    const QHostAddress publicServer("198.51.100.7");
    const QHostAddress lanServer("192.168.0.2");
    struct Case {
        DccOffer offer;
        QHostAddress server;
        int maxMB;
        bool taken;
    };
    const Case cases[] = {
        {offer("203.0.113.5", 5000, 100), publicServer, 0, true},
        {offer("203.0.113.5", 80, 100), publicServer, 0, false}, // a port below 1024
        {offer("0.0.0.0", 5000, 100), publicServer, 0, false},
        {offer("255.255.255.255", 5000, 100), lanServer, 0, false},
        {offer("224.0.0.1", 5000, 100), publicServer, 0, false},    // multicast
        {offer("127.0.0.1", 5000, 100), publicServer, 0, false},    // loopback
        {offer("192.168.1.10", 5000, 100), publicServer, 0, false}, // private
        {offer("10.1.2.3", 5000, 100), publicServer, 0, false},
        {offer("192.168.1.10", 5000, 100), lanServer, 0, true}, // a LAN server: LAN offers are normal
        {offer("127.0.0.1", 5000, 100), QHostAddress::LocalHost, 0, true},
        {offer("127.0.0.1", 5000, 100), lanServer, 0, false}, // a LAN server does not open this computer
        {offer("192.168.1.10", 5000, 100), QHostAddress::LocalHost, 0, true},
        {offer("203.0.113.5", 5000, 3 * 1024 * 1024), publicServer, 2, false}, // over the size limit
        {offer("203.0.113.5", 5000, 2 * 1024 * 1024), publicServer, 2, true},
    };
    // The failure message shows the offer as a dotted address and port.
    for (const Case& c : cases)
        EXPECT_EQ(DccAddress::autoGetRefusal(c.offer, c.server, c.maxMB).isEmpty(), c.taken)
            << QHostAddress(c.offer.ipv4()).toString().toStdString() << ":" << c.offer.port;
}

TEST(DccAddressRules, TheInterfaceListNamesIPv4AddressesLoopbackLast) {
    const QList<QHostAddress> all = {
        QHostAddress("127.0.0.1"),
        QHostAddress("::1"),
        QHostAddress("192.168.1.5"),
        QHostAddress("fe80::1"),
        QHostAddress("10.0.0.2"),
        QHostAddress("::ffff:192.168.1.5"),
        QHostAddress(QHostAddress::AnyIPv4),
    };
    // interfaceChoices keeps plain IPv4 addresses only. It drops IPv6, link-local, IPv4-mapped
    // IPv6 and the any address, and moves loopback after the others, which keep their order.
    EXPECT_EQ(DccAddress::interfaceChoices(all),
              (QList<QHostAddress>{QHostAddress("192.168.1.5"), QHostAddress("10.0.0.2"), QHostAddress("127.0.0.1")}));
}

// Each acknowledgement is the byte count modulo 2^32 in four bytes, most significant first. 1000
// is 0x000003E8, and 5 GiB + 3 = 5*2^30 + 3 leaves 2^30 + 3 = 0x40000003.
TEST(DccAcknowledgement, CountsModulo2To32MostSignificantFirst) {
    EXPECT_EQ(DccReceiver::acknowledgement(1000), QByteArray::fromHex("000003e8"));
    EXPECT_EQ(DccReceiver::acknowledgement(5LL * 1024 * 1024 * 1024 + 3), QByteArray::fromHex("40000003"));
}

// Gives each test a fresh temporary folder, deleted with the fixture; SetUp stops the test if the
// folder could not be made.
class DccTransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

// Sends the same 3 MiB + 123 bytes three times: from the start, then resuming at 1000 and at 2 MiB
// + 7. When resuming, the target already holds exactly the bytes before that position, and the
// sender starts there too.
TEST_F(DccTransferTest, AFileGoesAcrossAndAResumeFinishesIt) {
    const QByteArray content = bytePattern(3 * 1024 * 1024 + 123);
    ASSERT_TRUE(writeFile(path("source.bin"), content));
    struct Case {
        qint64 resumeFrom;
    };
    for (const Case c : {Case{0}, Case{1000}, Case{2 * 1024 * 1024 + 7}}) {
        // Each case starts without a target; the resumed ones then write their own prefix.
        QFile::remove(path("target.bin"));
        if (c.resumeFrom > 0) {
            ASSERT_TRUE(writeFile(path("target.bin"), content.left(c.resumeFrom)));
        }
        DccSender sender;
        QString error;
        ASSERT_TRUE(sender.setFile(path("source.bin"), &error)) << error.toStdString();
        sender.setStartPosition(c.resumeFrom);
        // Port 0 lets the system pick a free port; listen returns that port, and 0 means the
        // listen failed.
        const quint16 port = sender.listen(QHostAddress::LocalHost, 0, 0);
        ASSERT_NE(port, 0);
        DccReceiver receiver;
        ASSERT_TRUE(receiver.openTarget(path("target.bin"), content.size(), c.resumeFrom, &error))
            << error.toStdString();
        receiver.start(QHostAddress::LocalHost, port);
        // The send counts as done only when both ends report Complete; on a timeout, both messages
        // explain the failure.
        ASSERT_TRUE(waitFor(
            [&] {
                return receiver.state() == DccReceiver::State::Complete && sender.state() == DccSender::State::Complete;
            },
            kWaitMs))
            << receiver.message().toStdString() << " / " << sender.message().toStdString();
        // position counts the whole file, the resumed prefix included.
        EXPECT_EQ(receiver.position(), content.size());
        EXPECT_EQ(readFile(path("target.bin")), content) << "resumed from " << c.resumeFrom;
    }
}

TEST_F(DccTransferTest, AReceiveGoesThroughTheSocksProxyWhenOneIsSet) {
    // Receives through a local SOCKS5 proxy that wants a user name and password, then checks that
    // a stopped proxy makes the receive fail rather than go direct.
    MicrosocksFixture proxy;
    ASSERT_TRUE(proxy.start("user", "secret")) << proxy.errorText().toStdString();
    const QByteArray content = bytePattern(300000);
    ASSERT_TRUE(writeFile(path("source.bin"), content));
    DccSender sender;
    ASSERT_TRUE(sender.setFile(path("source.bin"), nullptr));
    const quint16 port = sender.listen(QHostAddress::LocalHost, 0, 0);
    DccReceiver receiver;
    ASSERT_TRUE(receiver.openTarget(path("target.bin"), content.size(), 0, nullptr));
    receiver.start(QHostAddress::LocalHost, port,
                   QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), proxy.port(),
                                 QStringLiteral("user"), QStringLiteral("secret")));
    ASSERT_TRUE(waitFor([&] { return receiver.state() == DccReceiver::State::Complete; }, kWaitMs))
        << receiver.message().toStdString();
    EXPECT_EQ(readFile(path("target.bin")), content);

    // A proxy that is not there is no silent direct connection.
    proxy.stop();
    DccSender again;
    ASSERT_TRUE(again.setFile(path("source.bin"), nullptr));
    const quint16 port2 = again.listen(QHostAddress::LocalHost, 0, 0);
    DccReceiver refused;
    ASSERT_TRUE(refused.openTarget(path("target2.bin"), content.size(), 0, nullptr));
    refused.start(QHostAddress::LocalHost, port2,
                  QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), proxy.port()));
    ASSERT_TRUE(waitFor([&] { return refused.state() == DccReceiver::State::Failed; }, kWaitMs));
    // The sender is still listening, which shows that no connection reached it past the dead
    // proxy.
    EXPECT_EQ(again.state(), DccSender::State::Listening);
}

TEST_F(DccTransferTest, AnEmptyFileIsCompleteAtOnce) {
    DccReceiver receiver;
    QString error;
    ASSERT_TRUE(receiver.openTarget(path("empty.bin"), 0, 0, &error));
    // Nobody listens there: a connection would fail.
    receiver.start(QHostAddress::LocalHost, 1);
    // With size 0, the receiver is Complete as soon as start returns, although nothing listens on
    // port 1, and the empty file exists.
    EXPECT_EQ(receiver.state(), DccReceiver::State::Complete);
    EXPECT_TRUE(QFile::exists(path("empty.bin")));
}

TEST_F(DccTransferTest, ASenderIsCutAtTheSizeAndAShortOneIsIncomplete) {
    const QByteArray content = bytePattern(5000);
    {
        // The peer sends 27 bytes past the agreed size and then keeps the connection open. The
        // receiver must stop at 5000 bytes, complete, and acknowledge 5000 in its last four bytes.
        ScriptedDccSender peer(content + "EXTRA BYTES BEYOND THE SIZE", ScriptedDccSender::Then::StaySilent);
        DccReceiver receiver;
        ASSERT_TRUE(receiver.openTarget(path("cut.bin"), content.size(), 0, nullptr));
        receiver.start(QHostAddress::LocalHost, peer.port());
        ASSERT_TRUE(waitFor([&] { return receiver.state() == DccReceiver::State::Complete; }, kWaitMs));
        EXPECT_EQ(readFile(path("cut.bin")), content);
        // Waits for at least four acknowledgement bytes, then compares the last four.
        ASSERT_TRUE(waitFor([&] { return peer.acks.size() >= 4; }, kWaitMs));
        EXPECT_EQ(peer.acks.right(4), DccReceiver::acknowledgement(5000));
    }
    {
        // The peer closes after 3000 of 5000 bytes. The receiver fails with both counts in its
        // message and keeps what came.
        ScriptedDccSender peer(content.left(3000), ScriptedDccSender::Then::Close);
        DccReceiver receiver;
        ASSERT_TRUE(receiver.openTarget(path("short.bin"), content.size(), 0, nullptr));
        receiver.start(QHostAddress::LocalHost, peer.port());
        ASSERT_TRUE(waitFor([&] { return receiver.state() == DccReceiver::State::Failed; }, kWaitMs));
        EXPECT_EQ(receiver.message(), QStringLiteral("Incomplete: 3000 of 5000 bytes received"));
        EXPECT_EQ(readFile(path("short.bin")), content.left(3000));
    }
    {
        // Nobody at the address: the attempt ends with a message.
        QTcpServer closed;
        // Listening and then closing yields a loopback port with no listener, so the connection is
        // refused.
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        DccReceiver receiver;
        ASSERT_TRUE(receiver.openTarget(path("none.bin"), 10, 0, nullptr));
        receiver.start(QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitFor([&] { return receiver.state() == DccReceiver::State::Failed; }, kWaitMs));
    }
}

TEST_F(DccTransferTest, ResumingNeedsThePartialFileToBeAsLongAsThePosition) {
    ASSERT_TRUE(writeFile(path("partial.bin"), bytePattern(1000)));
    DccReceiver receiver;
    QString error;
    // Resuming at 2000 needs at least 2000 bytes in the partial file. With only 1000, openTarget
    // refuses, explains why, and leaves the file as it was.
    EXPECT_FALSE(receiver.openTarget(path("partial.bin"), 5000, 2000, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path("partial.bin")), bytePattern(1000)) << "a refused resume leaves the file alone";
}

TEST_F(DccTransferTest, TheSenderCountsOnlyWhatTheReceiverConfirmsAndListensOnlyOnce) {
    const QByteArray content = bytePattern(20000);
    ASSERT_TRUE(writeFile(path("source.bin"), content));
    DccSender sender;
    // The first two limits are long, so only the third, 3000 ms, can end this send once every byte
    // has gone and none is confirmed.
    sender.setTimeouts(60000, 60000, 3000);
    ASSERT_TRUE(sender.setFile(path("source.bin"), nullptr));
    const quint16 port = sender.listen(QHostAddress::LocalHost, 0, 0);
    ASSERT_NE(port, 0);

    // A receiver that reads everything but never acknowledges.
    QTcpSocket quiet;
    QByteArray received;
    QObject::connect(&quiet, &QTcpSocket::readyRead, [&] { received += quiet.readAll(); });
    quiet.connectToHost(QHostAddress::LocalHost, port);
    // The default settings let all 20000 bytes go without a single acknowledgement.
    ASSERT_TRUE(waitFor([&] { return received.size() == content.size(); }, kWaitMs));
    EXPECT_EQ(received, content);
    // The port took its one receiver: a second one is refused.
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, port);
    // The listener takes only its first connection, so this one does not connect within 2 s.
    EXPECT_FALSE(second.waitForConnected(2000));
    // Every byte left, none was confirmed: that is no complete transfer.
    ASSERT_TRUE(waitFor([&] { return sender.state() == DccSender::State::Failed; }, kWaitMs));
    // Only acknowledged bytes count: 0 of 20000, although all were delivered.
    EXPECT_EQ(sender.message(), QStringLiteral("Incomplete: 0 of 20000 bytes confirmed"));
}

TEST_F(DccTransferTest, PacketsGoOnlyAsFarAheadAsTheWindowOfUnacknowledgedBytes) {
    const QByteArray content = bytePattern(20000);
    ASSERT_TRUE(writeFile(path("source.bin"), content));
    struct Case {
        const char* name;
        qint64 packet;
        qint64 window;
        qint64 firstBurst; // what arrives before any acknowledgement
    };
    // Whole packets go while fewer than window bytes are unacknowledged. For 1000 and 2500,
    // another packet may go after 0, 1000 and 2000 bytes, but not after 3000, so 3000 arrive. For
    // 512 and 512 that is one packet; for 1024 and 4096, four.
    const Case cases[] = {
        {"one packet, then wait (the old rule)", 512, 512, 512},
        {"a window of four packets", 1024, 4096, 4096},
        {"a window that is no multiple of the packet", 1000, 2500, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DccSender sender;
        ASSERT_TRUE(sender.setFile(path("source.bin"), nullptr));
        sender.setPacketSize(c.packet);
        sender.setWindow(c.window);
        const quint16 port = sender.listen(QHostAddress::LocalHost, 0, 0);
        QByteArray received;
        QTcpSocket receiver;
        QObject::connect(&receiver, &QTcpSocket::readyRead, [&] { received += receiver.readAll(); });
        receiver.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitFor([&] { return received.size() >= c.firstBurst; }, kWaitMs));
        // Gives the sender time to overrun the window, so any overrun shows in the count.
        spinEventLoop(300);
        EXPECT_EQ(received.size(), c.firstBurst) << "nothing beyond the window before an acknowledgement";
        // Each acknowledgement lets the window on by what it confirms.
        receiver.write(DccReceiver::acknowledgement(c.packet));
        ASSERT_TRUE(waitFor([&] { return received.size() > c.firstBurst; }, kWaitMs));
        spinEventLoop(300);
        EXPECT_EQ(received.size(), c.firstBurst + c.packet);
        // A receiver that keeps counting gets the whole file, and the count
        // completes the send.
        QObject::connect(&receiver, &QTcpSocket::readyRead,
                         [&] { receiver.write(DccReceiver::acknowledgement(received.size())); });
        receiver.write(DccReceiver::acknowledgement(received.size()));
        ASSERT_TRUE(waitFor([&] { return sender.state() == DccSender::State::Complete; }, kWaitMs))
            << sender.message().toStdString();
        EXPECT_EQ(received, content);
    }
}

TEST_F(DccTransferTest, AReceiverThatLeavesEarlyIsNoCompleteSend) {
    // The leaver reads 100 bytes, confirms them and disconnects while most of the 1 MiB is unread.
    // The sender must fail with an Incomplete message rather than count the buffered bytes as
    // sent.
    const QByteArray content = bytePattern(1024 * 1024);
    ASSERT_TRUE(writeFile(path("source.bin"), content));
    DccSender sender;
    ASSERT_TRUE(sender.setFile(path("source.bin"), nullptr));
    const quint16 port = sender.listen(QHostAddress::LocalHost, 0, 0);
    // Takes a little, confirms it and goes, while the rest sits in buffers.
    QTcpSocket leaver;
    // left makes the handler act only once, since readyRead can fire again before the disconnect
    // ends.
    bool left = false;
    QObject::connect(&leaver, &QTcpSocket::readyRead, [&] {
        if (left)
            return;
        leaver.read(100);
        leaver.write(DccReceiver::acknowledgement(100));
        leaver.flush();
        left = true;
        leaver.disconnectFromHost();
    });
    leaver.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitFor([&] { return sender.state() == DccSender::State::Failed; }, kWaitMs)) << int(sender.state());
    EXPECT_TRUE(sender.message().startsWith(QStringLiteral("Incomplete: "))) << sender.message().toStdString();
}

TEST_F(DccTransferTest, AListenerNobodyUsesAndAStalledReceiverEndWithAMessage) {
    // 32 MiB is more than the socket buffers hold, so a receiver that does not read holds the
    // sender back.
    ASSERT_TRUE(writeFile(path("big.bin"), bytePattern(32 * 1024 * 1024)));
    {
        DccSender sender;
        // The first limit is 300 ms and nobody connects, so the send fails as unused.
        sender.setTimeouts(300, 60000, 30000);
        ASSERT_TRUE(sender.setFile(path("big.bin"), nullptr));
        ASSERT_NE(sender.listen(QHostAddress::LocalHost, 0, 0), 0);
        ASSERT_TRUE(waitFor([&] { return sender.state() == DccSender::State::Failed; }, kWaitMs));
        EXPECT_EQ(sender.message(), QStringLiteral("Nobody connected"));
    }
    {
        DccSender sender;
        // The second limit is 1500 ms. The stuck socket stops the sender from advancing, and that
        // ends as a stall.
        sender.setTimeouts(60000, 1500, 30000);
        ASSERT_TRUE(sender.setFile(path("big.bin"), nullptr));
        const quint16 port = sender.listen(QHostAddress::LocalHost, 0, 0);
        // Connects and never reads: everything backs up.
        QTcpSocket stuck;
        // A 1-byte read buffer makes Qt stop taking data from the connection, so the system
        // buffers fill and the sender's writes stop.
        stuck.setReadBufferSize(1);
        stuck.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitFor([&] { return sender.state() == DccSender::State::Failed; }, kWaitMs));
        EXPECT_TRUE(sender.message().startsWith(QStringLiteral("Transfer stalled"))) << sender.message().toStdString();
    }
}

} // namespace
