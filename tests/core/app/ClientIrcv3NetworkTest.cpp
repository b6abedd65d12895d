// The client against today's servers: InspIRCd with Anope services (SASL,
// server time, echo of our own messages, away members, a TLS-only policy),
// a ZNC bouncer playing back what we missed, and ircd-irc2, which makes us
// wait before it welcomes us.
#include "ClientFolder.h"
#include "InspircdFixture.h"
#include "Irc2Fixture.h"
#include "IrcPeer.h"
#include "TestCertificate.h"
#include "WaitFor.h"
#include "ZncFixture.h"
#include "app/Client.h"
#include "config/PasswordCodec.h"
#include "input/CommandInterpreter.h"
#include "irc/CapNegotiation.h"
#include "irc/IrcConnection.h"
#include "irc/MessageTags.h"
#include "output/ConversationWindow.h"
#include "output/LogRegistry.h"
#include "output/NickList.h"
#include "output/OutputPipeline.h"
#include "output/PopupNotifier.h"
#include "output/WindowRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Default wait for windowShows and the waitFor calls here; these servers get more time than the
// plain ngIRCd tests.
constexpr int kTimeoutMs = 20000;

std::string text(const QString& value) {
    return value.toStdString();
}

// Reads the lines stored in the window at the moment of the call. The result is empty when no
// window has that caption, so callers poll it.
QList<QByteArray> windowLines(Client& client, const QByteArray& caption) {
    QList<QByteArray> out;
    const int index = client.windows()->findWindow(caption);
    if (index < 0)
        return out;
    for (const OutputLine& line : client.windows()->window(index)->lines())
        out.append(line.text);
    return out;
}

QList<QByteArray> linesWith(Client& client, const QByteArray& caption, const QByteArray& wanted) {
    QList<QByteArray> out;
    for (const QByteArray& line : windowLines(client, caption))
        if (line.contains(wanted))
            out.append(line);
    return out;
}

// Polls windowLines until a line contains the text, or gives up after timeoutMs.
bool windowShows(Client& client, const QByteArray& caption, const QByteArray& wanted, int timeoutMs = kTimeoutMs) {
    return waitFor(
        [&] {
            for (const QByteArray& line : windowLines(client, caption))
                if (line.contains(wanted))
                    return true;
            return false;
        },
        timeoutMs);
}

// All lines of a tab as one string, for failure messages.
std::string shown(Client& client, const QByteArray& caption) {
    return windowLines(client, caption).join('\n').toStdString();
}

// Everything the program wrote into its log folder.
QByteArray allLogs(Client& client, const QString& folder) {
    // The logs are closed first, so every file is read after the client has closed it.
    client.logs()->closeAllLogs();
    QByteArray all;
    // Walks subdirectories too, so logs in any folder below Logs are included.
    QDirIterator files(folder + "/Logs", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// Common settings: logging with one file per target, including the server window, and no addresses
// in join lines. main is inserted into [Main] before the server section. host is also the caption
// of the server window that tests look up.
QByteArray settingsFor(quint16 port, const QByteArray& main, const QByteArray& host = "127.0.0.1") {
    return "[Main]\r\nSaveLog=1\r\nSeparateLogs=1\r\nLogServerWindow=1\r\nShowAddress=0\r\nEncoding=5\r\n" + main +
           "[IRC-Servers]\r\nServerCount=1\r\nServer1=" + host + ":" + QByteArray::number(port) + "\r\n";
}

QByteArray saslSettings(const QByteArray& nick, const QByteArray& account, const QByteArray& password) {
    // The password is stored through PasswordCodec::encode, as the settings file holds it.
    return "Nickname=" + nick + "\r\nSaslUser=" + account + "\r\nSaslPass=" + PasswordCodec::encode(password) + "\r\n";
}

// folder is declared before client, so it exists when the constructor body loads the client from
// it, and it is destroyed after the client. Connecting starts in the constructor; the destructor
// closes a connection that is still open.
struct Session {
    explicit Session(const QByteArray& settings) : folder(settings) {
        folder.load(client);
        client.connection()->connectOrDisconnect();
    }
    ~Session() {
        if (client.connection()->isConnected())
            client.connection()->closeConnection();
    }
    ClientFolder folder;
    Client client;
};

// Records each popup request instead of showing it, so a test can count them and read their text.
struct CountingPopups : PopupNotifier {
    QList<PopupRequest> shown;
    void showPopup(const PopupRequest& request) override { shown.append(request); }
};

class ClientOnInspircd : public ::testing::Test {
protected:
    // One server with services serves the whole suite, and the account "owner" is registered once.
    // A failure is kept in s_error, and each test then fails in SetUp with that text.
    static void SetUpTestSuite() {
        s_server = new InspircdFixture;
        if (!s_server->start({.services = true}))
            s_error = s_server->errorText();
        else if (!s_server->registerAccount("owner", "sesame-123"))
            s_error = "registering the account: " + s_server->errorText();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_error.isEmpty()) << text(s_error); }

    static InspircdFixture* s_server;
    static QString s_error;
};
InspircdFixture* ClientOnInspircd::s_server = nullptr;
QString ClientOnInspircd::s_error;

TEST_F(ClientOnInspircd, LogsInWithSaslAndTheChannelLineCarriesTheServersTime) {
    Session session(settingsFor(s_server->port(), saslSettings("owner", "owner", "sesame-123") +
                                                      "Timestamp=1\r\nTimeMask=hh:mm:ss.zzz\r\n"));
    Client& client = session.client;
    ASSERT_TRUE(windowShows(client, "127.0.0.1", "You are now logged in as owner")) << shown(client, "127.0.0.1");
    ASSERT_TRUE(windowShows(client, "127.0.0.1", "Welcome")) << shown(client, "127.0.0.1");
    EXPECT_EQ(client.capabilities().account(), "owner");
    EXPECT_TRUE(client.capabilities().isEnabled("server-time"));
    EXPECT_FALSE(client.capabilities().isNegotiating());

    client.connection()->SendLine("JOIN #t");
    ASSERT_TRUE(windowShows(client, "#t", "joins #t"));
    // A second member who sees the tags, to know the time the server gave the line.
    IrcPeer bob("bob");
    ASSERT_TRUE(bob.open(s_server->port()));
    bob.send("CAP REQ :server-time");
    bob.send("CAP END");
    ASSERT_TRUE(bob.registerConnection());
    IrcPeer watcher("watcher");
    ASSERT_TRUE(watcher.open(s_server->port()));
    watcher.send("CAP REQ :server-time");
    watcher.send("CAP END");
    ASSERT_TRUE(watcher.registerConnection());
    watcher.send("JOIN #t");
    bob.send("JOIN #t");
    ASSERT_TRUE(windowShows(client, "#t", "bob joins"));
    ASSERT_TRUE(watcher.waitForLine("bob!"));
    bob.send("PRIVMSG #t :what time is it");
    ASSERT_TRUE(watcher.waitForLine("what time is it"));
    MessageTags tags;
    MessageTags::take(watcher.lineContaining("what time is it"), tags);
    // The time the server gave the line, in milliseconds since the epoch.
    const std::optional<qint64> serverTime = tags.serverTime();
    ASSERT_TRUE(serverTime.has_value()) << watcher.lineContaining("what time is it").constData();
    // Formatted with the same mask as TimeMask, so the client must stamp the line with the
    // server's time rather than the time it was received.
    const QByteArray stamp =
        QDateTime::fromMSecsSinceEpoch(*serverTime).toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
    ASSERT_TRUE(windowShows(client, "#t", stamp + " <bob> what time is it")) << shown(client, "#t");

    // Our own line comes back (echo-message) and is not shown twice.
    ASSERT_TRUE(client.capabilities().isEnabled("echo-message"));
    ASSERT_TRUE(client.interpreter()->enter("/msg #t only once please", false));
    ASSERT_TRUE(bob.waitForLine("only once please"));
    ASSERT_TRUE(watcher.waitForLine("only once please"));
    // Bob's later line is relayed after ours went out, so once it shows, the echo of ours has
    // arrived too.
    bob.send("PRIVMSG #t :after yours");
    ASSERT_TRUE(windowShows(client, "#t", "after yours"));
    // Exactly one line: the echo did not add a second copy.
    EXPECT_EQ(linesWith(client, "#t", "only once please").size(), 1) << shown(client, "#t");

    // Away members are greyed; nothing is printed for it.
    bob.send("AWAY :lunch");
    // Polls bob's entry in the #t nick list until its away flag is set.
    ASSERT_TRUE(waitFor(
        [&] {
            const NickList* list = client.windows()->window(client.windows()->findWindow("#t"))->nickList();
            const qsizetype at = list->indexOfMember("bob");
            return at >= 0 && list->at(at).away;
        },
        kTimeoutMs));
    // The away message is not printed anywhere in the server window.
    EXPECT_TRUE(linesWith(client, "127.0.0.1", "lunch").isEmpty()) << shown(client, "127.0.0.1");

    const QByteArray logs = allLogs(client, session.folder.path());
    EXPECT_TRUE(logs.contains(stamp + " <bob> what time is it")) << logs.constData();
    // Neither the password, nor the SASL PLAIN payload (authorization name, NUL, account, NUL,
    // password: 5+1+5+1+10 = 22 bytes) in base64, nor any AUTHENTICATE line may reach the logs.
    EXPECT_FALSE(logs.contains("sesame-123"));
    EXPECT_FALSE(logs.contains(QByteArray("owner\0owner\0sesame-123", 22).toBase64()));
    EXPECT_FALSE(logs.contains("AUTHENTICATE"));
}

TEST_F(ClientOnInspircd, AWrongPasswordSaysSoAndRegistersWithoutTheLogin) {
    // The nick differs from the account, and the password is wrong.
    Session session(settingsFor(s_server->port(), saslSettings("owner2", "owner", "not-the-password")));
    Client& client = session.client;
    ASSERT_TRUE(windowShows(client, "127.0.0.1", "SASL login failed")) << shown(client, "127.0.0.1");
    ASSERT_TRUE(windowShows(client, "127.0.0.1", "Welcome")) << shown(client, "127.0.0.1");
    EXPECT_TRUE(windowShows(client, "127.0.0.1", "registering without it"));
    EXPECT_TRUE(client.capabilities().account().isEmpty());
    EXPECT_FALSE(allLogs(client, session.folder.path()).contains("not-the-password"));
}

TEST_F(ClientOnInspircd, ACertificateLogsInWithExternal) {
    QTemporaryDir certificateFolder;
    TestCertificate certificate;
    ASSERT_TRUE(certificate.make(certificateFolder.path())) << text(certificate.errorText);
    // Ties the certificate to the "owner" account on the services side, so a TLS connection
    // presenting it can log in without a password.
    ASSERT_TRUE(s_server->addCertificate("owner", "sesame-123", certificate.certificate, certificate.key))
        << text(s_server->errorText());
    // One PEM file with both, as the setting takes it.
    const QString pem = certificateFolder.filePath("client.pem");
    QFile file(pem);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Certificate first, then key, in one PEM file.
    file.write(certificate.certificate.toPem() + certificate.key.toPem());
    file.close();

    Session session(settingsFor(
        s_server->tlsPort(), "Nickname=certuser\r\nUseSSL=1\r\nSSLVerify=0\r\nSslClientCert=" + pem.toUtf8() + "\r\n"));
    Client& client = session.client;
    ASSERT_TRUE(windowShows(client, "127.0.0.1", "You are now logged in as owner")) << shown(client, "127.0.0.1");
    EXPECT_EQ(client.capabilities().account(), "owner");
}

// Services run without the NickServ command alias. The client's NICKSERV command is then answered
// by the server, shown in its window, and the password goes to NickServ as a message.
TEST(ClientOnInspircdWithoutAlias, NickServIsToldByMessageWhenItsCommandIsUnknown) {
    InspircdFixture server;
    ASSERT_TRUE(server.start({.services = true, .nickServAlias = false})) << text(server.errorText());
    ASSERT_TRUE(server.registerAccount("ident", "sesame-123")) << text(server.errorText());
    Session session(settingsFor(
        server.port(), "Nickname=ident\r\nNickServerPass=1\r\nPass=" + PasswordCodec::encode("sesame-123") + "\r\n"));
    Client& client = session.client;
    ASSERT_TRUE(windowShows(client, "127.0.0.1", "NICKSERV")) << shown(client, "127.0.0.1");
    // NickServ answers the private message.
    EXPECT_TRUE(windowShows(client, "127.0.0.1", "Password accepted") ||
                windowShows(client, "NickServ", "Password accepted"))
        << shown(client, "127.0.0.1") << "\n"
        << shown(client, "NickServ");
}

TEST(ClientOnInspircdWithSts, APolicyMovesToTlsIsKeptAndIsNeverLeftForPlainText) {
    InspircdFixture server;
    ASSERT_TRUE(server.start({.sts = true, .stsDurationSeconds = 600})) << text(server.errorText());
    // Pins the server certificate by its SHA-256 fingerprint in hex.
    const QByteArray pinned =
        "SSLFingerprints=" + server.certificate().digest(QCryptographicHash::Sha256).toHex() + "\r\n";
    // The host is "localhost", and the policy is stored under that name.
    ClientFolder folder(settingsFor(server.port(), "Nickname=stsuser\r\nSSLVerify=0\r\n" + pinned, "localhost"));
    {
        Client client;
        folder.load(client);
        client.connection()->connectOrDisconnect();
        ASSERT_TRUE(windowShows(client, "localhost", "as the server asked (STS)")) << shown(client, "localhost");
        ASSERT_TRUE(windowShows(client, "localhost", "Welcome")) << shown(client, "localhost");
        EXPECT_TRUE(client.connection()->isTls());
        EXPECT_EQ(client.connection()->serverPort(), server.tlsPort());
        ASSERT_TRUE(waitFor([&] { return !client.settings().stsPolicies.isEmpty(); }, kTimeoutMs));
        // The stored policy starts with the host and the TLS port the client moved to.
        EXPECT_TRUE(client.settings().stsPolicies.startsWith("localhost " + QByteArray::number(server.tlsPort()) + ' '))
            << client.settings().stsPolicies.constData();
        client.connection()->closeConnection();
        // Saving writes stsPolicies, so the next load in this folder starts with the policy.
        ASSERT_TRUE(client.save());
    }
    {
        // The next start goes to TLS at once.
        Client client;
        folder.load(client);
        client.connection()->connectOrDisconnect();
        ASSERT_TRUE(windowShows(client, "localhost", "Welcome")) << shown(client, "localhost");
        EXPECT_TRUE(client.connection()->isTls());
        client.connection()->closeConnection();
    }
    {
        // A policy whose TLS port speaks plain text: an error, never a plain session.
        Client client;
        folder.load(client);
        // The policy names the plain-text port as the TLS port.
        client.settings().stsPolicies = "localhost " + QByteArray::number(server.port()) + " 99999999999";
        // The handshake never ends; the attempt's deadline does.
        client.connection()->setConnectTimeout(2000);
        client.connection()->connectOrDisconnect();
        ASSERT_TRUE(waitFor([&] { return !client.connection()->isConnected() && !client.connection()->isConnecting(); },
                            kTimeoutMs));
        // No welcome within 1.5 s: the client did not fall back to plain text.
        EXPECT_FALSE(windowShows(client, "localhost", "Welcome", 1500)) << shown(client, "localhost");
    }
}

TEST(ClientOnZnc, PlaybackKeepsItsTimesAndRaisesNoPopup) {
    ZncFixture bouncer;
    ASSERT_TRUE(bouncer.start({})) << text(bouncer.errorText());
    // Said while nobody was attached to the bouncer.
    IrcPeer talker("talker");
    // The talker connects to the upstream server directly, not through the bouncer.
    ASSERT_TRUE(talker.connectTo(bouncer.upstreamPort()));
    talker.send("JOIN " + ZncFixture::channel());
    talker.send("PRIVMSG " + ZncFixture::channel() + " :said while you were away, zbuf");
    talker.send("PRIVMSG " + ZncFixture::nick() + " :a private word");
    const QDateTime saidAt = QDateTime::currentDateTime();
    // Old enough to tell the played-back time from the time of the playback.
    QThread::sleep(2);

    Session session(settingsFor(bouncer.port(), "Nickname=" + ZncFixture::nick() +
                                                    "\r\nPass=" + PasswordCodec::encode(ZncFixture::loginPassword()) +
                                                    "\r\nTimestamp=1\r\nTimeMask=hh:mm:ss\r\nPopupAlways=1\r\n"
                                                    "PopupAll=1\r\nAutoFocusPrivate=1\r\nHighlight=zbuf\r\n"));
    Client& client = session.client;
    CountingPopups popups;
    client.output()->setPopupNotifier(&popups);
    const QByteArray channel = ZncFixture::channel();
    ASSERT_TRUE(windowShows(client, channel, "said while you were away")) << shown(client, channel);
    ASSERT_TRUE(windowShows(client, "talker", "a private word")) << shown(client, "talker");
    // With TimeMask hh:mm:ss, the first 8 characters of the line are its stamp.
    const QByteArray line = linesWith(client, channel, "said while you were away").first();
    const QDateTime stamped =
        QDateTime(QDate::currentDate(), QTime::fromString(QString::fromLatin1(line.left(8)), "hh:mm:ss"));
    EXPECT_LE(std::abs(stamped.secsTo(saidAt)), 1)
        << line.constData() << " said at " << saidAt.toString().toStdString();
    // Our own join on attaching is live; what was played back is not.
    for (const PopupRequest& popup : popups.shown)
        EXPECT_FALSE(popup.text.contains("while you were away") || popup.text.contains("private word"))
            << popup.text.constData();
    EXPECT_FALSE(client.sounds().isPending(SoundEvent::Highlight));
    EXPECT_FALSE(client.sounds().isPending(SoundEvent::PrivateMessage));
    // AutoFocusPrivate is set, yet the private window opened by playback must not take the focus.
    EXPECT_NE(client.windows()->caption(client.windows()->activeIndex()), "talker")
        << "the private window opened without the focus";
    const qsizetype popupsBefore = popups.shown.size();

    // What is said now is live again.
    talker.send("PRIVMSG " + channel + " :and now, zbuf");
    ASSERT_TRUE(windowShows(client, channel, "and now"));
    // The live line brings a popup and a pending highlight sound, since it contains "zbuf".
    EXPECT_GT(popups.shown.size(), popupsBefore);
    EXPECT_TRUE(client.sounds().isPending(SoundEvent::Highlight));
}

TEST(ClientOnIrc2, ATakenNickIsAnsweredAfterThePleaseWaitAndJoinsFollowTheWelcome) {
    // Skipped, with the reason, when the fixture cannot run here.
    if (const QString why = Irc2Fixture::whyItCannotRun(); !why.isEmpty())
        GTEST_SKIP() << text(why);
    Irc2Fixture server;
    ASSERT_TRUE(server.start()) << text(server.errorText());
    // The holder takes the nick "taken" and sits in &q, so it sees the client's join there.
    IrcPeer holder("taken");
    ASSERT_TRUE(holder.connectTo(server.port(), kTimeoutMs));
    holder.send("JOIN &q");
    ASSERT_TRUE(holder.waitForLine("JOIN"));

    // The channel list is appended as its own section after the server section.
    Session session(settingsFor(server.port(), "Nickname=taken\r\nAutoJoin=1\r\n") +
                    "[IRC-Channels]\r\nChannelCount=1\r\nChannel1=&q\r\nHotChannels=0\r\n");
    Client& client = session.client;
    // The client ends up as "[taken]", and its join reaches the holder in &q.
    ASSERT_TRUE(holder.waitForLine(":[taken]!", kTimeoutMs)) << shown(client, "127.0.0.1");
    EXPECT_TRUE(holder.lineContaining(":[taken]!").contains("JOIN"));
    EXPECT_EQ(client.settings().nickname, "[taken]");
    ASSERT_TRUE(windowShows(client, "&q", "joins &q")) << shown(client, "127.0.0.1");
    // No 451 reply in the server window: nothing was sent before registration.
    EXPECT_TRUE(linesWith(client, "127.0.0.1", "451").isEmpty()) << "nothing was sent too early";
}

} // namespace
