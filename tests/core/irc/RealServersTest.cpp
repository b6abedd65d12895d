// The real servers the IRCv3 tests run, checked with raw peers for the facts
// those tests build on: InspIRCd with Anope offers SASL and logs a
// registered account in, ZNC replays what it heard with the original time
// inside a playback batch, irc2 says 020 before 001.

#include "InspircdFixture.h"
#include "Irc2Fixture.h"
#include "IrcPeer.h"
#include "TestCertificate.h"
#include "WaitFor.h"
#include "ZncFixture.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every wait for a server line uses this bound, so a reply that never comes fails the test instead
// of hanging it.
constexpr int kTimeoutMs = 15000;

// Converts a QString to std::string so it can be streamed into gtest failure messages.
std::string text(const QString& value) {
    return value.toStdString();
}

// Every line the peer has received, joined by newlines, for printing when an assertion fails.
std::string received(const IrcPeer& peer) {
    return peer.lines().join('\n').toStdString();
}

// The value of one message tag of a raw line, or empty.
QByteArray tagValue(const QByteArray& line, const QByteArray& name) {
    if (!line.startsWith('@'))
        return {};
    // The tag section runs from after the '@' to the first space and is split on ';'. For
    // "@batch=x1;time=t :s PRIVMSG" and the name batch, this returns x1; a tag without '=' never
    // matches.
    for (const QByteArray& tag : line.mid(1, line.indexOf(' ') - 1).split(';')) {
        if (tag.startsWith(name + "="))
            return tag.mid(name.size() + 1);
    }
    return {};
}

TEST(InspircdWithServices, OffersSaslAndLogsRegisteredAccountInByPlainAndExternal) {
    InspircdFixture server;
    ASSERT_TRUE(server.start({.services = true})) << text(server.errorText());
    QTemporaryDir certificateFolder;
    TestCertificate clientCertificate;
    ASSERT_TRUE(clientCertificate.make(certificateFolder.path())) << text(clientCertificate.errorText);
    // The account is registered first and the client certificate is then tied to it, so EXTERNAL
    // can log in as owner without a password.
    ASSERT_TRUE(server.registerAccount("owner", "secret-pw")) << text(server.errorText());
    ASSERT_TRUE(server.addCertificate("owner", "secret-pw", clientCertificate.certificate, clientCertificate.key))
        << text(server.errorText());

    struct Case {
        const char* mechanism;
        bool tls;
        QByteArray response;
    };
    // The PLAIN response is the authorization name, login name and password joined by NULs and
    // then base64-encoded. The length 21 (5 + 1 + 5 + 1 + 9) is given so the NULs are kept, since
    // a C string would stop at the first one. EXTERNAL sends "+", an empty response, and leaves
    // the identity to the TLS certificate.
    const Case cases[] = {
        {"PLAIN", false, QByteArray("owner\0owner\0secret-pw", 21).toBase64()},
        {"EXTERNAL", true, "+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mechanism);
        IrcPeer peer("guest");
        ASSERT_TRUE(c.tls ? peer.openTls(server.tlsPort(), clientCertificate.certificate, clientCertificate.key)
                          : peer.open(server.port()));
        peer.send("CAP LS 302");
        ASSERT_TRUE(peer.waitForLine(" LS ", kTimeoutMs));
        const QByteArray offered = peer.lineContaining(" LS ");
        const qsizetype sasl = offered.indexOf(" sasl=");
        ASSERT_GE(sasl, 0) << offered.toStdString();
        // Skips the six characters of " sasl=", takes the value up to the next space and splits it
        // on commas into mechanism names.
        const QList<QByteArray> mechanisms = offered.mid(sasl + 6).split(' ').first().split(',');
        EXPECT_TRUE(mechanisms.contains("PLAIN") && mechanisms.contains("EXTERNAL")) << offered.toStdString();

        peer.send("NICK guest");
        peer.send("USER guest 0 * :Test peer");
        // SASL is requested after NICK and USER, but registration waits for CAP END, so
        // authentication comes before the 001.
        peer.send("CAP REQ :sasl");
        ASSERT_TRUE(peer.waitForLine(" ACK :sasl", kTimeoutMs)) << received(peer);
        peer.send(QByteArray("AUTHENTICATE ") + c.mechanism);
        ASSERT_TRUE(peer.waitForLine("AUTHENTICATE ", kTimeoutMs)) << received(peer);
        peer.send("AUTHENTICATE " + c.response);
        // 903 reports success, and 900 names the account, owner, that guest was logged into.
        ASSERT_TRUE(peer.waitForLine(" 903 guest", kTimeoutMs)) << received(peer);
        EXPECT_TRUE(peer.waitForLine(" 900 guest guest!guest@127.0.0.1 owner ", 0)) << received(peer);
        peer.send("CAP END");
        EXPECT_TRUE(peer.waitForLine(" 001 guest", kTimeoutMs)) << received(peer);
    }
}

TEST(InspircdOptions, AliasAndStsFollowTheOptions) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        InspircdFixture server;
        ASSERT_TRUE(server.start({.nickServAlias = enabled, .sts = enabled})) << text(server.errorText());
        IrcPeer peer("plain");
        ASSERT_TRUE(peer.open(server.port()));
        peer.send("CAP LS 302");
        ASSERT_TRUE(peer.waitForLine(" LS ", kTimeoutMs));
        // On the plain port, the STS offer must name the TLS port exactly when STS is enabled.
        EXPECT_EQ(!peer.lineContaining(" sts=port=" + QByteArray::number(server.tlsPort()) + " ").isEmpty(), enabled)
            << received(peer);
        peer.send("CAP END");
        ASSERT_TRUE(peer.registerConnection(kTimeoutMs)) << received(peer);
        // Without services the alias exists but has no one to pass the line to.
        peer.send("NICKSERV IDENTIFY secret-pw");
        ASSERT_TRUE(peer.waitForLine(enabled ? " 408 plain NickServ " : " 421 plain NICKSERV ", kTimeoutMs))
            << received(peer);

        IrcPeer secure("secure");
        ASSERT_TRUE(secure.openTls(server.tlsPort()));
        secure.send("CAP LS 302");
        ASSERT_TRUE(secure.waitForLine(" LS ", kTimeoutMs));
        EXPECT_EQ(!secure.lineContaining(" sts=duration=300").isEmpty(), enabled) << received(secure);
    }
}

TEST(ZncBouncer, ReplaysWhatItHeardDetachedWithTheOriginalTimeInAPlaybackBatch) {
    ZncFixture bouncer;
    ASSERT_TRUE(bouncer.start({})) << text(bouncer.errorText());
    IrcPeer sender("sender");
    ASSERT_TRUE(sender.connectTo(bouncer.upstreamPort()));
    // Taken before sending, so the replayed time may not be earlier than this.
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();
    sender.send("PRIVMSG " + ZncFixture::channel() + " :said while nobody was attached");
    // ngircd holds a new client's lines back for a while; the answer to the
    // PING shows when the message has gone through to ZNC.
    sender.send("PING :flushed");
    ASSERT_TRUE(sender.waitForLine("PONG", kTimeoutMs));
    // Taken once the PONG shows the message has passed; a replay stamped later than this could
    // only carry the time of the attach.
    const QDateTime passedAt = QDateTime::currentDateTimeUtc();
    // Long enough that a replay stamped with the time of the attach would
    // fall after passedAt.
    spinEventLoop(1100);

    IrcPeer client("client");
    ASSERT_TRUE(client.open(bouncer.port()));
    client.send("CAP LS 302");
    client.send("PASS " + ZncFixture::loginPassword());
    client.send("NICK client");
    client.send("USER client 0 * :Test peer");
    // server-time supplies the time tag and batch the playback batch, and the checks below need
    // both.
    client.send("CAP REQ :server-time batch");
    ASSERT_TRUE(client.waitForLine(" ACK :server-time batch", kTimeoutMs)) << received(client);
    client.send("CAP END");
    ASSERT_TRUE(client.waitForLine("said while nobody was attached", kTimeoutMs)) << received(client);

    const QByteArray opening = client.lineContaining(" BATCH +");
    ASSERT_FALSE(opening.isEmpty()) << received(client);
    // Skips the eight characters of " BATCH +"; what follows is the batch id, its type and its
    // channel.
    const QList<QByteArray> words = opening.mid(opening.indexOf(" BATCH +") + 8).split(' ');
    ASSERT_GE(words.size(), 3) << opening.toStdString();
    const QByteArray id = words.at(0);
    EXPECT_EQ(words.at(1), "znc.in/playback");
    EXPECT_EQ(words.at(2), ZncFixture::channel());

    const QByteArray replayed = client.lineContaining("said while nobody was attached");
    // The replayed line must carry the id of the batch that opened.
    EXPECT_EQ(tagValue(replayed, "batch"), id) << replayed.toStdString();
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(tagValue(replayed, "time")), Qt::ISODateWithMs);
    ASSERT_TRUE(time.isValid()) << replayed.toStdString();
    // ZNC writes milliseconds, cut rather than rounded.
    EXPECT_GE(time, sentAt.addMSecs(-1)) << replayed.toStdString();
    EXPECT_LE(time, passedAt) << replayed.toStdString();
    // The batch must also be closed with the same id.
    EXPECT_TRUE(client.waitForLine(" BATCH -" + id, kTimeoutMs)) << received(client);
}

TEST(Irc2Server, SaysPleaseWaitBeforeTheWelcome) {
    // Skipped rather than failed where the irc2 server cannot run.
    if (const QString why = Irc2Fixture::whyItCannotRun(); !why.isEmpty())
        GTEST_SKIP() << text(why);
    Irc2Fixture server;
    ASSERT_TRUE(server.start()) << text(server.errorText());
    IrcPeer peer("early");
    ASSERT_TRUE(peer.connectTo(server.port())) << received(peer) << text(server.log());
    qsizetype pleaseWait = -1;
    qsizetype welcome = -1;
    // Records where the first 020 and the first 001 addressed to early appear.
    for (qsizetype i = 0; i < peer.lines().size(); ++i) {
        const QByteArray& line = peer.lines().at(i);
        if (pleaseWait < 0 && line.startsWith(":" + Irc2Fixture::serverName() + " 020 "))
            pleaseWait = i;
        if (welcome < 0 && line.startsWith(":" + Irc2Fixture::serverName() + " 001 early "))
            welcome = i;
    }
    ASSERT_GE(pleaseWait, 0) << received(peer);
    // If no 001 was seen, welcome stays -1 and this check fails as well.
    EXPECT_LT(pleaseWait, welcome) << received(peer);
}

} // namespace
