// The connection against real programs: ngircd as the IRC server (plain and
// TLS) and microsocks as the SOCKS5 proxy, each started on free loopback
// ports for these tests.

#include "irc/IrcConnection.h"
#include "irc/TlsFingerprints.h"

#include "ConnectionRecorder.h"
#include "MicrosocksFixture.h"
#include "NgircdFixture.h"
#include "WaitFor.h"

#include <QSslConfiguration>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Default limit in ms for each wait on the real server or proxy.
constexpr int kNetworkTimeoutMs = 15000;

// A client that answers the server's PING the way the message handler will.
struct Client {
    // Declared before connection, which is built from it; tests still change it after
    // construction, before connecting.
    Settings settings;
    IrcConnection connection{settings};
    ConnectionRecorder recorder{connection};

    explicit Client(const QByteArray& entry) {
        // Counts clients across all tests, giving nicknames qv1, qv2 and so on, so no two clients
        // on the shared server ask for the same nick.
        static int counter = 0;
        settings.nickname = "qv" + QByteArray::number(++counter);
        settings.email = "tests@quorvel.invalid";
        settings.realName = "Quorvel Tests";
        settings.servers = {entry};
        settings.serverCount = 1;
        settings.activeServer = 0;
        // Replaces the recorder's own line handler. Lines are still recorded, and each PING is
        // answered with PONG and the same argument, as the server demands before it registers the
        // client.
        connection.setLineHandler([this](const QByteArray& line) {
            recorder.lines.append(line);
            if (line.startsWith("PING "))
                connection.SendLine("PONG " + line.mid(5));
        });
    }
    // Proxy authentication is turned on only when a user name is given, so calling with the
    // address alone offers none.
    void useProxy(const QByteArray& address, const QByteArray& user = {}, const QByteArray& password = {}) {
        settings.enableSocks = true;
        settings.socksHost = address;
        settings.enableSocksAuth = !user.isEmpty();
        settings.socksUser = user;
        settings.socksPass = password;
    }
    // The server registered us: the welcome numeric arrived.
    bool welcomed(int timeoutMs = kNetworkTimeoutMs) {
        // The welcome is recognised as any line containing " 001 " followed by this client's
        // nickname.
        return waitFor([this] { return recorder.hasLineContaining(" 001 " + settings.nickname); }, timeoutMs);
    }
    // True once the connection has run its disconnection handling, which is how failed and closed
    // attempts end in these tests.
    bool handled(int timeoutMs = kNetworkTimeoutMs) {
        return waitFor([this] { return recorder.handledCount > 0; }, timeoutMs);
    }
};

class NetworkTest : public ::testing::Test {
protected:
    // One server serves the whole suite, with a TLS port as well. A failed start is kept in
    // s_started, so every test fails in SetUp with the server's error text.
    static void SetUpTestSuite() {
        s_server = new NgircdFixture;
        NgircdFixture::Options options;
        options.tls = true;
        // The server PINGs each new client and registers it only after PONG.
        options.requireAuthPing = true;
        s_started = s_server->start(options);
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_server->errorText().toStdString(); }

    static QByteArray plainEntry() { return "127.0.0.1:" + QByteArray::number(s_server->port()); }
    // The host can be given so tests can compare a name the certificate carries with a bare
    // address.
    static QByteArray tlsEntry(const QByteArray& host = "127.0.0.1") {
        return host + ":" + QByteArray::number(s_server->tlsPort());
    }
    // The server certificate's SHA-256 digest, in the display form the connection uses in its
    // refusals and accepts as a pin.
    static QByteArray fingerprint() {
        return TlsFingerprints::display(s_server->certificate().digest(QCryptographicHash::Sha256));
    }

    static NgircdFixture* s_server;
    static bool s_started;
};

NgircdFixture* NetworkTest::s_server = nullptr;
bool NetworkTest::s_started = false;

TEST_F(NetworkTest, DirectConnectionRegistersAnswersPingAndEnds) {
    enum class End { Quit, DisconnectCommand };
    // Both ways of ending a registered session run the handling once and request no reconnect,
    // although reconnect is on.
    for (const End end : {End::Quit, End::DisconnectCommand}) {
        SCOPED_TRACE(end == End::Quit ? "QUIT" : "Disconnect command");
        Client client(plainEntry());
        client.settings.reconnect = true;
        client.connection.connectOrDisconnect();
        ASSERT_TRUE(client.welcomed());
        EXPECT_TRUE(client.recorder.hasLineContaining("PING "));
        EXPECT_EQ(client.recorder.caption, "Disconnect");
        if (end == End::Quit) {
            // The flags are set as for a typed QUIT. The line goes out first, then QuitDisconnect
            // returns at once and the close is awaited in the event loop.
            client.connection.setQuitRequested(true);
            client.connection.setQuitting(true);
            ASSERT_TRUE(client.connection.SendLine("QUIT :done"));
            client.connection.QuitDisconnect();
            ASSERT_TRUE(waitFor([&] { return !client.connection.isConnected(); }, 5000));
        } else {
            client.connection.connectOrDisconnect();
        }
        EXPECT_EQ(client.recorder.handledCount, 1);
        EXPECT_EQ(client.recorder.reconnectCount, 0);
        EXPECT_FALSE(client.connection.isConnected());
        EXPECT_EQ(client.recorder.caption, "Connect");
    }
}

TEST_F(NetworkTest, ThroughMicrosocks) {
    struct Case {
        const char* name;
        QByteArray user, password;
        QList<QByteArray> successes;
    };
    // Success notices arrive in protocol order: with credentials, the authentication notice
    // precedes the request notice.
    const Case cases[] = {
        {"without authentication", {}, {}, {"***SOCKS request succeeded***"}},
        {"with user and password",
         "quorvel",
         "s3cret",
         {"***SOCKS authentication passed***", "***SOCKS request succeeded***"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MicrosocksFixture proxy;
        ASSERT_TRUE(proxy.start(c.user, c.password)) << proxy.errorText().toStdString();
        Client client(plainEntry());
        client.useProxy(proxy.address(), c.user, c.password);
        client.connection.connectOrDisconnect();
        ASSERT_TRUE(client.welcomed());
        EXPECT_EQ(client.recorder.successes, c.successes);
        EXPECT_TRUE(client.recorder.failures.isEmpty());
        client.connection.connectOrDisconnect();
        EXPECT_FALSE(client.connection.isConnected());
    }
}

TEST_F(NetworkTest, MicrosocksRefusals) {
    struct Case {
        const char* name;
        QByteArray user, password;
        QByteArray failure;
    };
    const Case cases[] = {
        {"wrong password", "quorvel", "wrong", "***SOCKS authentication error***"},
        {"no authentication offered", {}, {}, "***SOCKS negotiation error: requested method is not supported***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MicrosocksFixture proxy;
        // The proxy always requires this user and password, so both a wrong password and offering
        // no authentication are refused.
        ASSERT_TRUE(proxy.start("quorvel", "s3cret")) << proxy.errorText().toStdString();
        Client client(plainEntry());
        client.useProxy(proxy.address(), c.user, c.password);
        client.connection.connectOrDisconnect();
        // microsocks hangs up after a refusal, which ends the attempt.
        ASSERT_TRUE(client.handled());
        // The refusal comes first, then the general disconnection notice; no line reached the
        // handler.
        EXPECT_EQ(client.recorder.failures, QList<QByteArray>({c.failure, "***DISCONNECTED***"}));
        EXPECT_EQ(client.recorder.connectedCount, 0);
        EXPECT_TRUE(client.recorder.lines.isEmpty());
        EXPECT_FALSE(client.connection.isConnected());
        // Extra time for a late second handling, which must not come.
        spinEventLoop(50);
        EXPECT_EQ(client.recorder.handledCount, 1);
    }
}

TEST_F(NetworkTest, TlsCertificateChecks) {
    struct Case {
        const char* name;
        bool verify;
        QByteArray fingerprints;
        bool accepted;
    };
    const QByteArray pinned = fingerprint();
    // Pins match regardless of case and colons and may sit in a comma-separated list. With
    // verification off, the self-signed certificate is accepted without a pin.
    const Case cases[] = {
        {"self-signed and not listed", true, {}, false},
        {"another fingerprint listed", true, "00:11:22", false},
        {"pinned as shown", true, pinned, true},
        {"pinned in lower case without separators among others", true, "ab12," + pinned.toLower().replace(":", ""),
         true},
        {"verification off", false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(tlsEntry());
        client.settings.useSSL = true;
        client.settings.sslVerify = c.verify;
        client.settings.sslFingerprints = c.fingerprints;
        client.connection.connectOrDisconnect();
        if (c.accepted) {
            ASSERT_TRUE(client.welcomed());
            EXPECT_TRUE(client.recorder.failures.isEmpty());
            client.connection.connectOrDisconnect();
            continue;
        }
        ASSERT_TRUE(client.handled());
        // Exactly two failures: the trust refusal, which names the presented certificate's
        // fingerprint, and the disconnection notice.
        ASSERT_EQ(client.recorder.failures.size(), 2);
        const QByteArray& refusal = client.recorder.failures.first();
        EXPECT_TRUE(refusal.startsWith("***TLS certificate not trusted: ")) << refusal.constData();
        EXPECT_TRUE(refusal.contains("SHA-256 fingerprint " + pinned)) << refusal.constData();
        EXPECT_TRUE(refusal.endsWith("***"));
        EXPECT_EQ(client.recorder.failures.last(), "***DISCONNECTED***");
        // Nothing was said to the server.
        EXPECT_EQ(client.recorder.connectedCount, 0);
        EXPECT_TRUE(client.recorder.lines.isEmpty());
        EXPECT_FALSE(client.connection.isConnected());
    }
}

TEST_F(NetworkTest, TlsTrustedAuthorityStillChecksTheHostName) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Trusting the server's own certificate as an authority makes the chain valid, so only the
    // host name can decide.
    configuration.setCaCertificates({s_server->certificate()});
    struct Case {
        QByteArray host;
        bool accepted;
    };
    // The certificate names localhost only.
    const Case cases[] = {{"localhost", true}, {"127.0.0.1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.constData());
        Client client(tlsEntry(c.host));
        client.settings.useSSL = true;
        client.connection.setSslConfiguration(configuration);
        client.connection.connectOrDisconnect();
        if (c.accepted) {
            ASSERT_TRUE(client.welcomed());
            client.connection.connectOrDisconnect();
        } else {
            ASSERT_TRUE(client.handled());
            ASSERT_FALSE(client.recorder.failures.isEmpty());
            // The refusal text names the host name as the reason.
            EXPECT_TRUE(client.recorder.failures.first().contains("host name"))
                << client.recorder.failures.first().constData();
            EXPECT_EQ(client.recorder.connectedCount, 0);
        }
    }
}

// Through the proxy, TLS is negotiated with the server itself. A configuration trusting the
// server's certificate for localhost is accepted, and the proxy reports a single success.
TEST_F(NetworkTest, TlsThroughMicrosocksChecksTheServerNotTheProxy) {
    MicrosocksFixture proxy;
    ASSERT_TRUE(proxy.start()) << proxy.errorText().toStdString();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({s_server->certificate()});
    Client client(tlsEntry("localhost"));
    client.settings.useSSL = true;
    client.useProxy(proxy.address());
    client.connection.setSslConfiguration(configuration);
    client.connection.connectOrDisconnect();
    ASSERT_TRUE(client.welcomed());
    EXPECT_EQ(client.recorder.successes, QList<QByteArray>({"***SOCKS request succeeded***"}));
    client.connection.connectOrDisconnect();
}

// Uses its own server because killing the suite's shared one would end it for the other tests.
TEST(NetworkServerGone, ServerGoingAwayRunsTheDisconnectionHandlingAtOnce) {
    NgircdFixture server;
    ASSERT_TRUE(server.start({})) << server.errorText().toStdString();
    Client client("127.0.0.1:" + QByteArray::number(server.port()));
    client.settings.reconnect = true;
    client.connection.connectOrDisconnect();
    ASSERT_TRUE(client.welcomed());
    server.kill();
    // The kill closes the socket, so handling follows within 5 s, with one reconnect request since
    // reconnect is on.
    ASSERT_TRUE(client.handled(5000));
    EXPECT_EQ(client.recorder.failures.last(), "***DISCONNECTED***");
    EXPECT_EQ(client.recorder.reconnectCount, 1);
    EXPECT_FALSE(client.connection.isConnected());
    // After the handling, sending fails.
    EXPECT_FALSE(client.connection.SendLine("PING :anyone"));
}

} // namespace
