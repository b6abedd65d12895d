/*
 * Drives the SOCKS5 client handshake without a socket: a test starts it, takes the bytes it wants
 * sent, feeds the proxy's answers and reads back its state and messages. Each script lists
 * exchanges in order, and run() checks that every reply is consumed whole and that nothing remains
 * to send once the handshake ends. Other tests check the request error text for each reply code,
 * that bytes after the final reply are left for the IRC line reader, that replies may arrive one
 * byte at a time, and that credentials too long for a one-byte length are never sent.
 */
#include "irc/Socks5Handshake.h"
#include "Bytes.h"

#include <gtest/gtest.h>

namespace {

using State = Socks5Handshake::State;
using Message = Socks5Handshake::Message;

// Every test uses this request; only whether to authenticate changes. 6667 is 0x1A0B, which is why
// kConnect ends in 0x1A, 0x0B.
Socks5Handshake::Request request(bool authenticate) {
    Socks5Handshake::Request r;
    r.authenticate = authenticate;
    r.user = "user";
    r.password = "secret";
    r.address = {10, 0, 0, 1};
    r.port = 6667; // 0x1A0B
    return r;
}

// Greeting: version 5, one method offered, with method 0 for no authentication or 2 for user and
// password.
const QByteArray kNoAuthHello = bytes({5, 1, 0});
const QByteArray kAuthHello = bytes({5, 1, 2});
// Each credential is preceded by its length: 4 for "user" and 6 for "secret".
const QByteArray kCredentials = bytes({1, 4}) + "user" + bytes({6}) + "secret";
const QByteArray kConnect = bytes({5, 1, 0, 1, 10, 0, 0, 1, 0x1A, 0x0B});
const QByteArray kGranted = bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x30, 0x39});

// The flag is true on every failure message and false on the two progress messages.
const Message kMethodError{"SOCKS negotiation error: requested method is not supported", true};
const Message kAuthError{"SOCKS authentication error", true};
const Message kAuthPassed{"SOCKS authentication passed", false};
const Message kRequestError{"SOCKS request error", true};
const Message kSucceeded{"SOCKS request succeeded", false};

// One exchange: what the client must have sent by now, then what the proxy
// answers.
struct Step {
    QByteArray sent;
    QByteArray reply;
};

struct Script {
    const char* name;
    bool authenticate;
    QList<Step> steps;
    bool proxyCloses;
    State state;
    QList<Message> messages;
};

// Comparing hex with spaces makes a mismatch print readable bytes. feed must report each reply as
// fully consumed, and an empty reply as 0.
void run(const Script& s) {
    SCOPED_TRACE(s.name);
    Socks5Handshake handshake(request(s.authenticate));
    handshake.start();
    for (const Step& step : s.steps) {
        EXPECT_EQ(handshake.takeOutgoing().toHex(' '), step.sent.toHex(' '));
        EXPECT_EQ(handshake.feed(step.reply), step.reply.size());
    }
    // The close comes after the last reply, so a partial reply fails in the phase it belongs to,
    // while a finished handshake stays succeeded.
    if (s.proxyCloses)
        handshake.proxyClosed();
    EXPECT_EQ(handshake.state(), s.state);
    EXPECT_EQ(handshake.takeMessages(), s.messages);
    // Nothing more goes to a proxy once the handshake is over.
    EXPECT_TRUE(handshake.takeOutgoing().isEmpty());
    EXPECT_EQ(handshake.bytesWanted(), 0);
}

TEST(Socks5Handshake, Exchanges) {
    // A wrong method or a reply version other than 5 ends in the method error. "closed before the
    // connect reply" stops after five of the ten reply bytes.
    const Script scripts[] = {
        {"no authentication",
         false,
         {{kNoAuthHello, bytes({5, 0})}, {kConnect, kGranted}},
         false,
         State::Succeeded,
         {kSucceeded}},
        {"user and password",
         true,
         {{kAuthHello, bytes({5, 2})}, {kCredentials, bytes({1, 0})}, {kConnect, kGranted}},
         false,
         State::Succeeded,
         {kAuthPassed, kSucceeded}},
        {"no acceptable method", false, {{kNoAuthHello, bytes({5, 0xFF})}}, false, State::Failed, {kMethodError}},
        {"proxy picks another method", true, {{kAuthHello, bytes({5, 0})}}, false, State::Failed, {kMethodError}},
        {"method reply of another version",
         false,
         {{kNoAuthHello, bytes({4, 0})}},
         false,
         State::Failed,
         {kMethodError}},
        {"credentials refused",
         true,
         {{kAuthHello, bytes({5, 2})}, {kCredentials, bytes({1, 1})}},
         false,
         State::Failed,
         {kAuthError}},
        {"authentication reply of another version",
         true,
         {{kAuthHello, bytes({5, 2})}, {kCredentials, bytes({5, 0})}},
         false,
         State::Failed,
         {kAuthError}},
        {"connect reply of another version",
         false,
         {{kNoAuthHello, bytes({5, 0})}, {kConnect, bytes({4, 0})}},
         false,
         State::Failed,
         {kRequestError}},
        {"unknown bound address type",
         false,
         {{kNoAuthHello, bytes({5, 0})}, {kConnect, bytes({5, 0, 0, 9})}},
         false,
         State::Failed,
         {kRequestError}},
        {"closed before the method reply", false, {{kNoAuthHello, {}}}, true, State::Failed, {kMethodError}},
        {"closed after one byte of the method reply",
         false,
         {{kNoAuthHello, bytes({5})}},
         true,
         State::Failed,
         {kMethodError}},
        {"closed during authentication",
         true,
         {{kAuthHello, bytes({5, 2})}, {kCredentials, bytes({1})}},
         true,
         State::Failed,
         {kAuthError}},
        {"closed before the connect reply",
         false,
         {{kNoAuthHello, bytes({5, 0})}, {kConnect, bytes({5, 0, 0, 1, 1})}},
         true,
         State::Failed,
         {kRequestError}},
        {"closed after success changes nothing",
         false,
         {{kNoAuthHello, bytes({5, 0})}, {kConnect, kGranted}},
         true,
         State::Succeeded,
         {kSucceeded}},
    };
    for (const Script& s : scripts)
        run(s);
}

TEST(Socks5Handshake, RequestErrorTexts) {
    // Indexed by reply code. The loop covers codes 1 to 10, and code 10 is expected to add no
    // text. Worked: code 3 gives "SOCKS request error: network unreachable".
    const char* texts[] = {
        "",
        ": general SOCKS server failure",
        ": connection not allowed by ruleset",
        ": network unreachable",
        ": host unreachable",
        ": connection refused",
        ": TTL expired",
        ": command not supported",
        ": address type not supported",
        ": to X'FF' unassigned",
        "",
    };
    for (int code = 1; code <= 10; ++code) {
        Socks5Handshake handshake(request(false));
        handshake.start();
        handshake.feed(bytes({5, 0}));
        // A connect reply with the code in its second byte, an IPv4 address type, and a zeroed
        // address and port.
        handshake.feed(bytes({5, code, 0, 1, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(handshake.state(), State::Failed) << code;
        EXPECT_EQ(handshake.takeMessages(), QList<Message>({{QByteArray("SOCKS request error") + texts[code], true}}))
            << code;
    }
}

TEST(Socks5Handshake, ReadsExactlyTheRepliesAndNoByteOfTheServer) {
    // The server's first line may travel in the same segment as the proxy's
    // last reply; it must be left for the line reader.
    const QByteArray serverBytes = ":irc.test NOTICE * :hello\r\n";
    struct Case {
        const char* name;
        QByteArray reply;
    };
    // Each reply's length follows from its address type: 4 bytes for IPv4, a length byte and that
    // many characters for a domain (9 for proxy.lan), or 16 for IPv6, then a 2-byte port.
    const Case cases[] = {
        {"IPv4 bound address", kGranted},
        {"domain bound address", bytes({5, 0, 0, 3, 9}) + "proxy.lan" + bytes({0, 80})},
        {"IPv6 bound address", bytes({5, 0, 0, 4}) + QByteArray(16, '\1') + bytes({0, 80})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Socks5Handshake handshake(request(false));
        handshake.start();
        EXPECT_EQ(handshake.feed(bytes({5, 0})), 2);
        const QByteArray rest = c.reply + serverBytes;
        // feed returns only the reply's length; the caller must pass the remaining server bytes
        // on.
        EXPECT_EQ(handshake.feed(rest), c.reply.size());
        EXPECT_EQ(handshake.state(), State::Succeeded);
    }
}

TEST(Socks5Handshake, RepliesArrivingByteByByte) {
    Socks5Handshake handshake(request(true));
    handshake.start();
    QByteArray sent = handshake.takeOutgoing();
    // Method reply (5, 2), authentication reply (1, 0), then the connect reply: 14 bytes fed one
    // at a time.
    const QByteArray replies = bytes({5, 2, 1, 0}) + kGranted;
    for (const char b : replies) {
        // The handshake must still want a byte before every feed, including midway through a
        // reply.
        ASSERT_GT(handshake.bytesWanted(), 0);
        EXPECT_EQ(handshake.feed(QByteArray(1, b)), 1);
        // Collecting output between bytes shows that the next request is ready as soon as a reply
        // completes.
        sent += handshake.takeOutgoing();
    }
    EXPECT_EQ(handshake.state(), State::Succeeded);
    EXPECT_EQ(sent.toHex(' '), (kAuthHello + kCredentials + kConnect).toHex(' '));
    EXPECT_EQ(handshake.takeMessages(), QList<Message>({kAuthPassed, kSucceeded}));
}

TEST(Socks5Handshake, OverlongCredentialsAreNotSent) {
    // A length travels in one byte; 256 bytes cannot be described truthfully.
    for (const bool longUser : {true, false}) {
        Socks5Handshake::Request r = request(true);
        (longUser ? r.user : r.password) = QByteArray(256, 'x');
        Socks5Handshake handshake(r);
        handshake.start();
        EXPECT_EQ(handshake.takeOutgoing(), kAuthHello);
        handshake.feed(bytes({5, 2}));
        EXPECT_TRUE(handshake.takeOutgoing().isEmpty());
        EXPECT_EQ(handshake.state(), State::Failed);
        EXPECT_EQ(handshake.takeMessages(), QList<Message>({kAuthError}));
    }
    // 255 bytes still fit.
    Socks5Handshake::Request r = request(true);
    r.user = QByteArray(255, 'u');
    Socks5Handshake handshake(r);
    handshake.start();
    handshake.takeOutgoing();
    handshake.feed(bytes({5, 2}));
    // 255 is the largest length one byte holds, so these credentials go out with 255 as the user
    // length.
    EXPECT_EQ(handshake.takeOutgoing(), bytes({1, 255}) + r.user + bytes({6}) + "secret");
}

} // namespace
