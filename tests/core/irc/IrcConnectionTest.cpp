/*
 * Tests IrcConnection end to end against a FakeIrcServer, plain or over TLS, and against a
 * FakeIrcServer scripted byte by byte as a proxy, with a ConnectionRecorder catching every signal.
 * Each test drives the connection through connectOrDisconnect, SendLine, QuitDisconnect or
 * closeConnection. It then runs the event loop with waitFor until a state or count is reached.
 * Together the tests pin down the registration lines, the rules for cutting outgoing lines, and
 * in-order delivery of every incoming line before a close is reported. They also cover a single
 * disconnection handling per attempt in a fixed event order, the quit wait, and cancelling an
 * attempt during its proxy or TLS handshake.
 */
#include "irc/IrcConnection.h"
#include "Bytes.h"

#include "ConnectionRecorder.h"
#include "ConnectionSession.h"
#include "FakeIrcServer.h"
#include "FreePort.h"
#include "TestCertificate.h"
#include "WaitFor.h"

#include <QElapsedTimer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// PASS precedes NICK and USER only when a password is set that is not meant for NickServ.
TEST(IrcConnection, RegistrationLines) {
    struct Case {
        QByteArray pass;
        bool nickServerPass;
        QList<QByteArray> lines;
    };
    const QByteArray user = "USER Nick \"me@example.org\" \"127.0.0.1\" :Real Name";
    const Case cases[] = {
        {"", false, {"NICK Nick", user}},
        {"secret", false, {"PASS secret", "NICK Nick", user}},
        {"secret", true, {"NICK Nick", user}}, // the password goes to NickServ later
    };
    for (const Case& c : cases) {
        Session s(false);
        s.settings.pass = c.pass;
        s.settings.nickServerPass = c.nickServerPass;
        s.connection.connectOrDisconnect();
        ASSERT_TRUE(s.server.waitForLines(c.lines.size()));
        ASSERT_TRUE(waitFor([&] { return s.recorder.connectedCount == 1; }));
        // A short spin lets stray lines arrive, so the exact comparison also rules out anything
        // beyond the expected lines.
        spinEventLoop(20);
        EXPECT_EQ(s.server.receivedLines(), c.lines);
        EXPECT_TRUE(s.server.received().endsWith("\r\n"));
        EXPECT_TRUE(s.connection.isConnected());
        EXPECT_TRUE(s.connection.isSessionOpen());
        EXPECT_FALSE(s.connection.isConnecting());
        // Status moves from the connecting text to the server entry once connected.
        EXPECT_EQ(s.recorder.statusTexts, QList<QByteArray>({" Connecting...", " " + s.server.entry()}));
        EXPECT_EQ(s.recorder.caption, "Disconnect");
        EXPECT_FALSE(s.recorder.busy);
        // busy was raised during the attempt and, as checked above, lowered again by the time the
        // session opened.
        EXPECT_TRUE(s.recorder.events.contains("busy"));
        EXPECT_TRUE(s.recorder.events.contains("sound 16"));
    }
}

TEST(IrcConnection, PingTokenIsNineDigitsDrawnPerAttempt) {
    Session s(false);
    QList<QByteArray> tokens;
    for (int i = 0; i < 4; ++i) {
        s.connection.connectOrDisconnect(); // connect
        ASSERT_TRUE(s.server.waitForClient());
        // Read right after the server sees the client, so the token belongs to this attempt.
        tokens.append(s.connection.pingToken());
        s.connection.connectOrDisconnect(); // disconnect
        ASSERT_TRUE(s.server.waitForClientGone());
    }
    for (const QByteArray& token : tokens) {
        EXPECT_EQ(token.size(), 9);
        for (const char c : token)
            EXPECT_TRUE(c >= '0' && c <= '9') << token.constData();
    }
    // Four equal draws of nine digits do not happen by chance.
    EXPECT_GT(QSet<QByteArray>(tokens.begin(), tokens.end()).size(), 1);
}

TEST(IrcConnection, ServerLinesReachTheHandlerAndRepliesGoBack) {
    Session s;
    // Replaces the recorder's handler with one that also answers PING, so the test sees a reply go
    // back.
    s.connection.setLineHandler([&](const QByteArray& line) {
        s.recorder.lines.append(line);
        if (line.startsWith("PING "))
            s.connection.SendLine("PONG " + line.mid(5));
    });
    // Trace: CRLF and a lone LF end lines, the empty line between them is dropped, and a lone CR
    // stays inside its line, so exactly four lines arrive.
    s.server.send(":srv NOTICE * :hi\r\nPING :abc\r\n\r\nlone\ncr\rinside\r\n");
    ASSERT_TRUE(waitFor([&] { return s.recorder.lines.size() == 4; }));
    EXPECT_EQ(s.recorder.lines, QList<QByteArray>({":srv NOTICE * :hi", "PING :abc", "lone", "cr\rinside"}));
    ASSERT_TRUE(s.server.waitForLines(1));
    // The PONG is the only thing written after registration, and it ends with CRLF.
    EXPECT_EQ(s.server.received(), "PONG :abc\r\n");
}

TEST(IrcConnection, WireLineIsCutAtTheFirstLineBreakOrNulAndAt510Bytes) {
    struct Case {
        QByteArray line, wire;
    };
    // Each line is cut at its first CR, LF or NUL and ends with CRLF, with at most 510 bytes
    // before it; an empty line still goes out as CRLF. Worked cuts: "PONG :" plus 600 nines keeps
    // 6 + 504 = 510 bytes, and the UTF-8 cases keep 2 + 254 × 2 = 510 and 2 + 127 × 4 = 510.
    const Case cases[] = {
        {"PRIVMSG #a :hi", "PRIVMSG #a :hi\r\n"},
        {"", "\r\n"},
        {"NOTICE x :\x01PING 1\rQUIT :gone\x01", "NOTICE x :\x01PING 1\r\n"},
        {"PRIVMSG a :x\nQUIT", "PRIVMSG a :x\r\n"},
        {QByteArray("PRIVMSG a :x\0QUIT", 17), "PRIVMSG a :x\r\n"},
        {"\r\nQUIT", "\r\n"},
        {"JOIN #a\r\n", "JOIN #a\r\n"},
        {QByteArray(510, 'x'), QByteArray(510, 'x') + "\r\n"},
        {"PONG :" + QByteArray(600, '9'), "PONG :" + QByteArray(504, '9') + "\r\n"},
        // Two-byte UTF-8 characters across the cut: the split one goes whole.
        {"P " + QByteArray("\xD0\x96").repeated(300), "P " + QByteArray("\xD0\x96").repeated(254) + "\r\n"},
        {"P:" + QByteArray("\xF0\x9F\x98\x80").repeated(200),
         "P:" + QByteArray("\xF0\x9F\x98\x80").repeated(127) + "\r\n"},
    };
    // Failures print the input in hex so control bytes stay readable.
    for (const Case& c : cases)
        EXPECT_EQ(IrcConnection::wireLine(c.line), c.wire) << c.line.toHex(' ').constData();
}

TEST(IrcConnection, SendLineCarriesNoSecondProtocolLineOntoTheWire) {
    Session s;
    // A CTCP PING payload with a line break taken from the network.
    EXPECT_TRUE(s.connection.SendLine("NOTICE Bob :\x01PING 123\r\nQUIT :owned\x01"));
    EXPECT_TRUE(s.connection.SendLine("PRIVMSG #x :end"));
    ASSERT_TRUE(s.server.waitForLines(2));
    spinEventLoop(20);
    // Everything after the CR was dropped, so the QUIT did not reach the server, and the next line
    // follows intact.
    EXPECT_EQ(s.server.received(), "NOTICE Bob :\x01PING 123\r\nPRIVMSG #x :end\r\n");
}

TEST(IrcConnection, SendLineWithoutASessionWritesNothing) {
    Session s(false);
    EXPECT_FALSE(s.connection.SendLine("PRIVMSG #a :lost"));
    // Nothing happened to the connection state because of it.
    EXPECT_EQ(s.recorder.events, QList<QByteArray>());
}

TEST(IrcConnection, ServerClosingRunsTheDisconnectionHandlingAfterItsLastLines) {
    for (const bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect ? "Reconnect on" : "Reconnect off");
        Session s;
        s.settings.reconnect = reconnect;
        // Drops the events of connecting so only the close is compared.
        s.recorder.events.clear();
        s.server.send("NOTICE Nick :bye\r\nERROR :Closing link\r\n");
        s.server.closeClient();
        ASSERT_TRUE(waitFor([&] { return s.recorder.handledCount == 1; }));
        // Fixed order: the lines sent before the close, then the sound, disconnected, status,
        // caption and the disconnection notice. A reconnect request follows only when enabled, and
        // handled comes last.
        QList<QByteArray> expected{
            "line NOTICE Nick :bye", "line ERROR :Closing link",  "sound 17", "disconnected", "status Disconnected",
            "caption Connect",       "failure ***DISCONNECTED***"};
        if (reconnect)
            expected.append("reconnect");
        expected.append("handled");
        EXPECT_EQ(s.recorder.events, expected);
        EXPECT_FALSE(s.connection.isConnected());
        EXPECT_FALSE(s.connection.isSessionOpen());
        EXPECT_TRUE(s.connection.isRegistrationPending());
        EXPECT_FALSE(s.connection.SendLine("PRIVMSG #a :too late"));
        // Time for a second disconnected signal, which must not come.
        spinEventLoop(50);
        EXPECT_EQ(s.recorder.disconnectedCount, 1);
    }
}

TEST(IrcConnection, AFloodArrivesCompleteAndInOrder) {
    // Far more than the connection takes off the wire ahead of the handler,
    // so reading has to pause and resume.
    Session s;
    // The handler compares each line with the one its index predicts, so a lost, doubled or
    // swapped line turns inOrder false.
    int expected = 0;
    bool inOrder = true;
    s.connection.setLineHandler([&](const QByteArray& line) {
        inOrder = inOrder && line == "PRIVMSG #flood :" + QByteArray::number(expected) + QByteArray(1000, 'f');
        ++expected;
    });
    constexpr int kLines = 6000;
    QByteArray flood;
    for (int i = 0; i < kLines; ++i)
        flood += "PRIVMSG #flood :" + QByteArray::number(i) + QByteArray(1000, 'f') + "\r\n";
    s.server.send(flood);
    // Up to 30 s for 6000 lines of about 1 KB; on failure the count reached is printed.
    ASSERT_TRUE(waitFor([&] { return expected == kLines; }, 30000)) << expected;
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(s.connection.isConnected());
}

// A connection over TLS to a fake server with a self-signed certificate,
// registered and ready to talk.
struct TlsSession {
    // Declared first so the generated key and certificate outlive the server and connection that
    // use them.
    QTemporaryDir dir;
    TestCertificate certificate;
    FakeIrcServer server;
    Settings settings;
    IrcConnection connection{settings};
    ConnectionRecorder recorder{connection};
    // Stays false if the certificate or the TLS listener could not be made, or registration did
    // not finish; tests check it first.
    bool ready = false;

    TlsSession() {
        if (!certificate.make(dir.path()) || !server.listenTls(certificate.certificate, certificate.key))
            return;
        settings = settingsFor("localhost:" + QByteArray::number(server.port()));
        settings.useSSL = true;
        // Verification is off because the test certificate is self-signed.
        settings.sslVerify = false;
        connection.connectOrDisconnect();
        ready = server.waitForLines(2) && waitFor([this] { return recorder.connectedCount == 1; });
        server.clearReceived();
    }
};

QByteArray floodLine(int i) {
    // Line i carries its number and 1000 filler bytes, so order can be checked by index.
    return "PRIVMSG #flood :" + QByteArray::number(i) + QByteArray(1000, 'f');
}

TEST(IrcConnection, OverTlsAFloodWaitsOnTheWireWhileALineIsHandled) {
    TlsSession s;
    ASSERT_TRUE(s.ready) << s.certificate.errorText.toStdString();
    // The connection's own TLS socket, found among its children, so the test can see how many
    // bytes wait unread in it.
    auto* socket = s.connection.findChild<QSslSocket*>();
    ASSERT_NE(socket, nullptr);

    // Far more than may pile up in memory ahead of the handler: the rest has
    // to stay with the server until there is room.
    constexpr qint64 kMostThatMayWait = 4 << 20;
    constexpr int kLines = 16000;
    qint64 mostWaiting = 0;
    int handled = 0;
    bool inOrder = true;
    s.connection.setLineHandler([&](const QByteArray& line) {
        // The first line holds the handler for up to a second while the server goes on sending. It
        // samples the socket's unread bytes and is not counted as a flood line.
        if (line == "stall") {
            // A handler that waits (a dialog, a delay) while the server goes on sending.
            waitFor(
                [&] {
                    mostWaiting = std::max(mostWaiting, socket->bytesAvailable());
                    // Crossing the limit ends the stall early and shows up in the check below;
                    // otherwise the stall lasts the full second.
                    return mostWaiting > kMostThatMayWait;
                },
                1000);
            return;
        }
        inOrder = inOrder && line == floodLine(handled);
        ++handled;
    });
    QByteArray flood = "stall\r\n";
    for (int i = 0; i < kLines; ++i)
        flood += floodLine(i) + "\r\n";
    s.server.send(flood);
    ASSERT_TRUE(waitFor([&] { return handled == kLines; }, 60000)) << handled;
    EXPECT_TRUE(inOrder);
    // The sampled unread bytes stayed at or below 4 MiB while the handler was held.
    EXPECT_LE(mostWaiting, kMostThatMayWait);
    EXPECT_TRUE(s.connection.isConnected());
}

TEST(IrcConnection, OverTlsEveryLineBeforeTheServerClosesIsHandledFirst) {
    TlsSession s;
    ASSERT_TRUE(s.ready) << s.certificate.errorText.toStdString();
    // More than is taken off the wire at once, so the close is seen while
    // lines still wait encrypted.
    constexpr int kLines = 4000;
    int handled = 0;
    bool inOrder = true;
    int handledAtDisconnection = -1;
    s.connection.setLineHandler([&](const QByteArray& line) {
        inOrder = inOrder && line == floodLine(handled);
        ++handled;
    });
    // Records how many lines were handled when disconnected fires; all 4000 must come before it.
    QObject::connect(&s.connection, &IrcConnection::disconnected, [&] { handledAtDisconnection = handled; });
    QByteArray flood;
    for (int i = 0; i < kLines; ++i)
        flood += floodLine(i) + "\r\n";
    s.server.send(flood);
    s.server.closeClient();
    // Up to 30 s for the lines and the close to be worked through.
    ASSERT_TRUE(waitFor([&] { return s.recorder.handledCount == 1; }, 30000));
    EXPECT_EQ(handledAtDisconnection, kLines);
    EXPECT_TRUE(inOrder);
}

// Used for plain and TLS alike. The server stops reading and then floods PINGs, each answered with
// a PONG. The test expects the connection to end before all pings are handled, run the handling
// once and ask for a reconnect, rather than keep writing.
void leaveAServerThatStopsReading(FakeIrcServer& server, IrcConnection& connection, ConnectionRecorder& recorder) {
    int pings = 0;
    connection.setLineHandler([&](const QByteArray& line) {
        ++pings;
        // Every line is taken as a PING; the server sends nothing else here.
        connection.SendLine("PONG " + line.mid(5));
    });
    server.stopReading();
    // Far more answers (each cut to 512 bytes) than the wire between the
    // two can hold.
    constexpr int kPings = 30000;
    const QByteArray ping = "PING :" + QByteArray(600, 'p') + "\r\n";
    QByteArray flood;
    for (int i = 0; i < kPings; ++i)
        flood += ping;
    server.send(flood);
    // The first wait ends on either outcome so a failure prints the ping count; the second then
    // insists the handling ran.
    ASSERT_TRUE(waitFor([&] { return recorder.handledCount == 1 || pings == kPings; }, 30000)) << pings;
    ASSERT_TRUE(waitFor([&] { return recorder.handledCount == 1; }, 1000)) << pings;
    // The connection ended while pings were still coming in.
    EXPECT_LT(pings, kPings);
    EXPECT_FALSE(connection.isConnected());
    // Like any other broken connection, it may be tried again.
    EXPECT_EQ(recorder.reconnectCount, 1);
}

TEST(IrcConnection, AServerThatStopsReadingWhileItAsksForAnswersIsLeft) {
    {
        // Separate scopes, so each session is torn down before the next one is built.
        SCOPED_TRACE("plain");
        Session s;
        s.settings.reconnect = true;
        leaveAServerThatStopsReading(s.server, s.connection, s.recorder);
    }
    {
        SCOPED_TRACE("TLS");
        TlsSession s;
        ASSERT_TRUE(s.ready) << s.certificate.errorText.toStdString();
        s.settings.reconnect = true;
        leaveAServerThatStopsReading(s.server, s.connection, s.recorder);
    }
}

TEST(IrcConnection, AFailedWriteClosesTheConnectionAndRunsTheHandlingAfterTheCaller) {
    Session s;
    // The socket breaks without a word, as a dead network leaves it.
    auto* socket = s.connection.findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    // With the socket's signals cut from the connection, the abort goes unnoticed until the next
    // write.
    socket->disconnect(&s.connection);
    socket->abort();
    // The write fails and closes the session at once, but the handling waits for the event loop.
    EXPECT_FALSE(s.connection.SendLine("PRIVMSG #a :x"));
    // The caller finishes its work first.
    EXPECT_EQ(s.recorder.handledCount, 0);
    EXPECT_FALSE(s.connection.isSessionOpen());
    // A second write before the handling also fails and adds no second handling.
    EXPECT_FALSE(s.connection.SendLine("PRIVMSG #a :y"));
    ASSERT_TRUE(waitFor([&] { return s.recorder.handledCount == 1; }));
    EXPECT_FALSE(s.connection.isConnected());
    EXPECT_EQ(s.recorder.failures, QList<QByteArray>({"***DISCONNECTED***"}));
    spinEventLoop(30);
    EXPECT_EQ(s.recorder.handledCount, 1);
}

TEST(IrcConnection, ServerResetRunsTheHandlingOnce) {
    Session s;
    s.settings.reconnect = true;
    // An abrupt reset still gives exactly one disconnected signal and one reconnect request.
    s.server.resetClient();
    ASSERT_TRUE(waitFor([&] { return s.recorder.handledCount == 1; }));
    spinEventLoop(50);
    EXPECT_EQ(s.recorder.disconnectedCount, 1);
    EXPECT_EQ(s.recorder.reconnectCount, 1);
    EXPECT_FALSE(s.connection.isConnected());
}

TEST(IrcConnection, DisconnectCommandStartsNoCountdownAndTheNextCommandConnects) {
    Session s;
    s.settings.reconnect = true;
    s.recorder.events.clear();
    s.connection.connectOrDisconnect();
    // The user disconnect runs the handling within the call, after "user disconnected", and asks
    // for no reconnect though reconnect is on.
    EXPECT_EQ(s.recorder.events,
              QList<QByteArray>({"user disconnected", "sound 17", "disconnected", "status Disconnected",
                                 "caption Connect", "failure ***DISCONNECTED***", "handled"}));
    EXPECT_FALSE(s.connection.isConnected());
    // Without a QUIT in progress the flag is spent by the handling.
    EXPECT_FALSE(s.connection.isQuitRequested());
    ASSERT_TRUE(s.server.waitForClientGone());
    EXPECT_TRUE(s.server.received().isEmpty()); // no QUIT line is sent

    s.connection.connectOrDisconnect();
    // The next command dials again, and the server's second connection registers.
    ASSERT_TRUE(s.server.waitForLines(2));
    EXPECT_EQ(s.server.connectionCount(), 2);
    EXPECT_TRUE(waitFor([&] { return s.recorder.connectedCount == 2; }));
}

TEST(IrcConnection, RefusedConnectRunsTheHandling) {
    // A free loopback port with nothing listening, so the connect is refused.
    Settings settings = settingsFor("127.0.0.1:" + QByteArray::number(freeLoopbackPort()));
    IrcConnection connection(settings);
    ConnectionRecorder recorder(connection);
    connection.connectOrDisconnect();
    ASSERT_TRUE(waitFor([&] { return recorder.handledCount == 1; }));
    // Status goes straight from connecting to disconnected, and only the disconnection notice is
    // reported.
    EXPECT_EQ(recorder.statusTexts, QList<QByteArray>({" Connecting...", " Disconnected"}));
    EXPECT_EQ(recorder.failures, QList<QByteArray>({"***DISCONNECTED***"}));
    EXPECT_FALSE(recorder.busy);
    EXPECT_FALSE(connection.isConnecting());
    EXPECT_EQ(recorder.connectedCount, 0);
}

TEST(IrcConnection, UnusableTargetEndsTheAttemptBeforeAnyConnect) {
    struct Case {
        const char* name;
        QList<QByteArray> servers;
        bool socks;
        QByteArray socksHost;
    };
    // Each target fails before any connect: no server entry, a bad server port, an empty or
    // zero-port proxy, or a bad server entry behind a usable proxy.
    const Case cases[] = {
        {"no server entry", {}, false, {}},
        {"port is not a number", {"irc:abc"}, false, {}},
        {"port 0", {"irc:0"}, false, {}},
        {"entry without port", {"irc"}, false, {}},
        {"empty proxy", {"127.0.0.1:6667"}, true, ""},
        {"proxy port 0", {"127.0.0.1:6667"}, true, "127.0.0.1:0"},
        {"server entry unusable behind a proxy", {"irc:x"}, true, "127.0.0.1:1080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings = settingsFor({});
        settings.servers = c.servers;
        settings.enableSocks = c.socks;
        settings.socksHost = c.socksHost;
        IrcConnection connection(settings);
        ConnectionRecorder recorder(connection);
        connection.connectOrDisconnect();
        spinEventLoop(20);
        // Only the two status texts appear: no busy, caption, notice or handling follows, as no
        // attempt began.
        EXPECT_EQ(recorder.events, QList<QByteArray>({"status Connecting...", "status Disconnected"}));
        EXPECT_FALSE(connection.isConnecting());
        EXPECT_FALSE(connection.isSocksNegotiating());
    }
}

TEST(IrcConnection, AttemptTimesOutWhileTheProxyStaysSilent) {
    // This server plays a proxy that reads the greeting and never answers.
    FakeIrcServer proxy;
    ASSERT_TRUE(proxy.listen());
    Settings settings = settingsFor("127.0.0.1:6667");
    settings.enableSocks = true;
    settings.socksHost = proxy.entry();
    IrcConnection connection(settings);
    // 300 ms, so the stalled negotiation is ended by the timeout within the 3 s wait below.
    connection.setConnectTimeout(300);
    ConnectionRecorder recorder(connection);
    connection.connectOrDisconnect();
    ASSERT_TRUE(proxy.waitForBytes(3));
    // The TCP link to the proxy is up while the negotiation is pending.
    EXPECT_TRUE(connection.isConnected());
    EXPECT_TRUE(connection.isSocksNegotiating());
    ASSERT_TRUE(waitFor([&] { return recorder.handledCount == 1; }, 3000));
    EXPECT_EQ(proxy.received(), bytes({5, 1, 0}));
    EXPECT_FALSE(connection.isConnected());
    EXPECT_FALSE(connection.isSocksNegotiating());
    EXPECT_TRUE(proxy.waitForClientGone());
}

struct ProxiedSession {
    FakeIrcServer proxy;
    Settings settings;
    IrcConnection connection{settings};
    ConnectionRecorder recorder{connection};

    explicit ProxiedSession(bool authenticate) {
        EXPECT_TRUE(proxy.listen());
        settings = settingsFor("127.0.0.1:6697");
        settings.enableSocks = true;
        settings.socksHost = proxy.entry();
        settings.enableSocksAuth = authenticate;
        settings.socksUser = "user";
        settings.socksPass = "pw";
        connection.connectOrDisconnect();
    }
    // Waits for `count` bytes in all, then answers.
    void exchange(qsizetype count, const QByteArray& answer) {
        EXPECT_TRUE(proxy.waitForBytes(count));
        proxy.send(answer);
    }
};

const QByteArray kConnect6697 = bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x1A, 0x29});
// The proxy's grant, used where the request is accepted.
const QByteArray kGranted = bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0});

TEST(IrcConnection, ThroughAProxyTheServerBytesAfterTheLastReplyAreLines) {
    ProxiedSession s(false);
    // The three greeting bytes are answered first. Then the 3 + 10 bytes sent so far are answered
    // with the grant and the server's first line together.
    s.exchange(3, bytes({5, 0}));
    // The server greets in the same segment as the proxy's grant.
    s.exchange(3 + 10, kGranted + ":srv NOTICE * :early\r\n");
    ASSERT_TRUE(waitFor([&] { return s.recorder.lines.size() == 1; }));
    EXPECT_EQ(s.recorder.lines.first(), ":srv NOTICE * :early");
    // 13 proxy bytes, then at least "NICK Nick\r\n", 11 bytes: registration went through the
    // tunnel.
    ASSERT_TRUE(s.proxy.waitForBytes(13 + 11));
    EXPECT_EQ(s.proxy.received().left(13).toHex(' '), (bytes({5, 1, 0}) + kConnect6697).toHex(' '));
    EXPECT_TRUE(s.proxy.received().mid(13).startsWith("NICK Nick\r\nUSER Nick "));
    EXPECT_EQ(s.recorder.successes, QList<QByteArray>({"***SOCKS request succeeded***"}));
    EXPECT_FALSE(s.connection.isSocksNegotiating());
    EXPECT_TRUE(s.connection.isSessionOpen());
}

TEST(IrcConnection, AProxyRefusalKeepsTheProxyConnectionUnregistered) {
    ProxiedSession s(true);
    // The authentication message built from the session's user and pw.
    const QByteArray credentials = bytes({1, 4}) + "user" + bytes({2}) + "pw";
    s.exchange(3, bytes({5, 2}));
    s.exchange(3 + credentials.size(), bytes({1, 0}));
    // The third answer refuses the connect request.
    s.exchange(3 + credentials.size() + 10, bytes({5, 5}));
    ASSERT_TRUE(waitFor([&] { return !s.recorder.failures.isEmpty(); }));
    EXPECT_EQ(s.recorder.successes, QList<QByteArray>({"***SOCKS authentication passed***"}));
    EXPECT_EQ(s.recorder.failures, QList<QByteArray>({"***SOCKS request error: connection refused***"}));
    EXPECT_EQ(s.proxy.received().toHex(' '), (bytes({5, 1, 2}) + credentials + kConnect6697).toHex(' '));
    // Still connected to the proxy, nothing registered, nothing sendable.
    spinEventLoop(50);
    EXPECT_TRUE(s.connection.isConnected());
    EXPECT_TRUE(s.connection.isSocksNegotiating());
    EXPECT_FALSE(s.connection.SendLine("PRIVMSG #a :x"));
    // Nothing was written after the connect request, so no registration lines reached the proxy.
    EXPECT_EQ(s.proxy.received().size(), 3 + credentials.size() + 10);
    // The caption did not switch to Disconnect and busy stayed set, as the attempt is still under
    // way.
    EXPECT_NE(s.recorder.caption, "Disconnect");
    EXPECT_TRUE(s.recorder.busy);
    EXPECT_EQ(s.recorder.disconnectedCount, 0);
    // The user ends it.
    s.connection.connectOrDisconnect();
    // The user's disconnect runs the handling within the call and clears busy.
    EXPECT_EQ(s.recorder.handledCount, 1);
    EXPECT_FALSE(s.recorder.busy);
    EXPECT_TRUE(s.proxy.waitForClientGone());
}

TEST(IrcConnection, AProxyClosingMidHandshakeFailsThatStep) {
    ProxiedSession s(true);
    s.exchange(3, bytes({5, 2}));
    ASSERT_TRUE(s.proxy.waitForBytes(3 + 9));
    s.proxy.send(bytes({1})); // half a reply, then gone
    s.proxy.closeClient();
    ASSERT_TRUE(waitFor([&] { return s.recorder.handledCount == 1; }));
    // The truncated reply fails the authentication step, and the disconnection notice follows.
    EXPECT_EQ(s.recorder.failures, QList<QByteArray>({"***SOCKS authentication error***", "***DISCONNECTED***"}));
    EXPECT_FALSE(s.connection.isConnected());
}

TEST(IrcConnection, QuitDisconnectEndsWhenTheServerAnswers) {
    Session s;
    s.connection.setQuitRequested(true);
    s.connection.setQuitting(true);
    EXPECT_TRUE(s.connection.SendLine("QUIT :bye"));
    ASSERT_TRUE(s.server.waitForLines(1));
    int finished = 0;
    QObject::connect(&s.connection, &IrcConnection::quitFinished, [&] { ++finished; });
    // Starts the wait and returns; the connection ends when the server answers or closes.
    s.connection.QuitDisconnect();
    // The caller, a typed command, returns at once; the wait is the connection's.
    EXPECT_TRUE(s.connection.isQuitWaiting());
    EXPECT_EQ(s.recorder.handledCount, 0);
    // Asked again meanwhile (Enter pressed twice), nothing more happens.
    s.connection.QuitDisconnect();
    // The server's ERROR ends the wait: quitFinished fires once and the handling runs.
    s.server.send("ERROR :Closing link\r\n");
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_EQ(s.recorder.handledCount, 1);
    EXPECT_FALSE(s.connection.isConnected());
    EXPECT_FALSE(s.connection.isQuitWaiting());
    EXPECT_FALSE(s.connection.isQuitting());
    // The answer to QUIT is taken and dropped, not handled as a line.
    spinEventLoop(30);
    EXPECT_TRUE(s.recorder.lines.isEmpty());
    EXPECT_EQ(finished, 1);
    // The flag stays set through a quit.
    EXPECT_TRUE(s.connection.isQuitRequested());
    // A requested quit asks for no reconnect.
    EXPECT_EQ(s.recorder.reconnectCount, 0);
    EXPECT_TRUE(s.server.waitForClientGone());
}

TEST(IrcConnection, QuitDisconnectGivesASilentServerThreeSecondsWithTheEventLoopRunning) {
    Session s;
    s.connection.setQuitting(true);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // Ticks every 100 ms while the quit wait runs.
    ticker.start(100);
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    QObject::connect(&s.connection, &IrcConnection::quitFinished, [&] { finished = true; });
    s.connection.QuitDisconnect();
    EXPECT_LT(clock.elapsed(), 500) << "no waiting inside the call";
    ASSERT_TRUE(waitFor([&] { return finished; }, IrcConnection::kQuitWaitMs + 3000));
    const qint64 waited = clock.elapsed();
    // The silent server holds the wait for about kQuitWaitMs; the range allows 100 ms early and
    // 2000 ms late.
    EXPECT_GE(waited, IrcConnection::kQuitWaitMs - 100);
    EXPECT_LT(waited, IrcConnection::kQuitWaitMs + 2000);
    EXPECT_GE(ticks, 20); // the window kept working meanwhile
    EXPECT_EQ(s.recorder.handledCount, 1);
    EXPECT_FALSE(s.connection.isConnected());
}

TEST(IrcConnection, QuitDisconnectEndsWhenTheServerCloses) {
    Session s;
    s.connection.setQuitting(true);
    QElapsedTimer clock;
    clock.start();
    s.connection.QuitDisconnect();
    s.server.closeClient();
    ASSERT_TRUE(waitFor([&] { return s.recorder.handledCount == 1; }));
    // The close ends the wait well before kQuitWaitMs runs out.
    EXPECT_LT(clock.elapsed(), IrcConnection::kQuitWaitMs - 500);
    spinEventLoop(50);
    EXPECT_EQ(s.recorder.handledCount, 1);
}

// A peer that never answers keeps an attempt inside its proxy or TLS handshake.
struct HandshakeCase {
    const char* name;
    bool socks;
    bool tls;
};
// The peer plays the proxy in one case and the TLS server in the other.
const HandshakeCase kHandshakeCases[] = {{"silent proxy", true, false}, {"silent TLS server", false, true}};

Settings handshakeSettings(const FakeIrcServer& peer, const HandshakeCase& c) {
    // With the proxy on, the server entry is only named to the proxy, and the peer is dialled as
    // the proxy.
    Settings settings = settingsFor(c.socks ? "127.0.0.1:6667" : peer.entry());
    settings.enableSocks = c.socks;
    settings.socksHost = peer.entry();
    settings.useSSL = c.tls;
    return settings;
}

// Before the session is open nobody has heard a QUIT, so there is no answer
// to wait for; waiting would only let a handshake finish and register.
TEST(IrcConnection, QuitDisconnectDuringAHandshakeClosesAtOnce) {
    for (const HandshakeCase& c : kHandshakeCases) {
        SCOPED_TRACE(c.name);
        FakeIrcServer peer;
        ASSERT_TRUE(peer.listen());
        Settings settings = handshakeSettings(peer, c);
        settings.sslVerify = false;
        IrcConnection connection(settings);
        ConnectionRecorder recorder(connection);
        connection.connectOrDisconnect();
        // The proxy's method selection or the TLS client hello.
        ASSERT_TRUE(peer.waitForBytes(3));
        ASSERT_TRUE(connection.isConnected());
        connection.setQuitRequested(true);
        connection.setQuitting(true);
        QElapsedTimer clock;
        clock.start();
        connection.QuitDisconnect();
        // The call returns within half the wait, and the handling has already run inside it.
        EXPECT_LT(clock.elapsed(), IrcConnection::kQuitWaitMs / 2);
        EXPECT_EQ(recorder.handledCount, 1);
        EXPECT_EQ(recorder.connectedCount, 0);
        EXPECT_FALSE(connection.isConnected());
        EXPECT_TRUE(peer.waitForClientGone());
    }
}

TEST(IrcConnection, TheDisconnectCommandDuringTheQuitWaitEndsIt) {
    Session s;
    s.connection.setQuitRequested(true);
    s.connection.setQuitting(true);
    int finished = 0;
    QObject::connect(&s.connection, &IrcConnection::quitFinished, [&] { ++finished; });
    s.connection.QuitDisconnect();
    ASSERT_TRUE(s.connection.isQuitWaiting());
    // A disconnect command while the quit wait runs ends it with one handling, one quitFinished
    // and no reconnect request.
    s.connection.connectOrDisconnect();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }, 1000));
    EXPECT_EQ(s.recorder.handledCount, 1);
    EXPECT_EQ(s.recorder.reconnectCount, 0);
    EXPECT_FALSE(s.connection.isQuitting());
    // The wait's timer is gone with it: nothing closes a second time.
    spinEventLoop(IrcConnection::kQuitWaitMs + 200);
    EXPECT_EQ(s.recorder.handledCount, 1);
    EXPECT_EQ(finished, 1);
}

TEST(IrcConnection, QuitDisconnectWithoutQuittingClosesAtOnce) {
    Session s;
    // Without the quitting flag there is no wait, so the handling runs inside the call.
    s.connection.QuitDisconnect();
    EXPECT_EQ(s.recorder.handledCount, 1);
    EXPECT_FALSE(s.connection.isConnected());
}

TEST(IrcConnection, DisconnectWhileNotConnectedStillRunsTheHandling) {
    Session s(false);
    // With no connection at all, closing still runs the handling once and reports the
    // disconnection notice.
    s.connection.closeConnection();
    EXPECT_EQ(s.recorder.failures, QList<QByteArray>({"***DISCONNECTED***"}));
    EXPECT_EQ(s.recorder.handledCount, 1);
}

TEST(IrcConnection, ConnectCommandDuringAnAttemptCancelsIt) {
    for (const HandshakeCase& c : kHandshakeCases) {
        SCOPED_TRACE(c.name);
        FakeIrcServer peer; // silent, so the handshake never ends by itself
        ASSERT_TRUE(peer.listen());
        Settings settings = handshakeSettings(peer, c);
        settings.reconnect = true;
        IrcConnection connection(settings);
        ConnectionRecorder recorder(connection);
        connection.connectOrDisconnect();
        ASSERT_TRUE(peer.waitForBytes(3));
        // The second command cancels the pending handshake within the call: handling runs, no
        // reconnect is asked for, and busy drops.
        connection.connectOrDisconnect();
        EXPECT_EQ(recorder.handledCount, 1);
        EXPECT_EQ(recorder.reconnectCount, 0);
        EXPECT_FALSE(connection.isConnected());
        EXPECT_FALSE(recorder.busy);
        EXPECT_TRUE(peer.waitForClientGone());
        // Nothing of the old attempt comes back later.
        spinEventLoop(50);
        EXPECT_EQ(recorder.handledCount, 1);
        EXPECT_EQ(recorder.connectedCount, 0);
        // Only one connection reached the peer, so the cancel did not dial again.
        EXPECT_EQ(peer.connectionCount(), 1);
    }
}

TEST(IrcConnection, ThroughAProxyAServerNameIsSentAsItsAddress) {
    FakeIrcServer proxy;
    ASSERT_TRUE(proxy.listen());
    Settings settings = settingsFor("localhost:6697");
    settings.enableSocks = true;
    settings.socksHost = proxy.entry();
    IrcConnection connection(settings);
    connection.connectOrDisconnect();
    ASSERT_TRUE(proxy.waitForBytes(3));
    proxy.send(bytes({5, 0}));
    ASSERT_TRUE(proxy.waitForBytes(3 + 10));
    EXPECT_EQ(proxy.received().mid(3).toHex(' '), kConnect6697.toHex(' '));
}

TEST(IrcConnection, LanguageTextsReplaceTheBuiltInOnes) {
    Session s(false);
    IrcConnection::Texts texts;
    texts.connecting = " Verbinden...";
    texts.disconnected = " Getrennt";
    texts.connectCaption = "Verbinden";
    texts.disconnectCaption = "Trennen";
    texts.disconnectedNotice = "***GETRENNT***";
    // Each replaceable text shows up where the built-in one would: in the status, the caption and
    // the disconnection notice.
    s.connection.setTexts(texts);
    s.connection.connectOrDisconnect();
    ASSERT_TRUE(waitFor([&] { return s.recorder.connectedCount == 1; }));
    EXPECT_EQ(s.recorder.caption, "Trennen");
    s.connection.connectOrDisconnect();
    EXPECT_EQ(s.recorder.statusTexts.first(), " Verbinden...");
    EXPECT_EQ(s.recorder.statusTexts.last(), " Getrennt");
    EXPECT_EQ(s.recorder.caption, "Verbinden");
    EXPECT_EQ(s.recorder.failures, QList<QByteArray>({"***GETRENNT***"}));
}

} // namespace
