// Text of every script against a real IRC server, with peers played by the
// test: what UTF-8 and Windows-1251 peers send reads correctly in the window
// and the log, and what we send reaches each peer in its character set,
// including the lines the program sends on its own.
#include "ClientFolder.h"
#include "IrcPeer.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "input/CommandInterpreter.h"
#include "irc/IrcConnection.h"
#include "output/ConversationWindow.h"
#include "output/LogRegistry.h"
#include "output/WindowRegistry.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 15000;

// The window is polled until one with this caption exists and holds a line containing the text. A
// window that is not there yet counts as not yet shown, and the result is false after the timeout.
bool windowShows(Client& client, const QByteArray& caption, const QByteArray& text) {
    return waitFor(
        [&] {
            const int index = client.windows()->findWindow(caption);
            if (index < 0)
                return false;
            for (const OutputLine& line : client.windows()->window(index)->lines())
                if (line.text.contains(text))
                    return true;
            return false;
        },
        kTimeoutMs);
}

// Logging into separate files is switched on and addresses are hidden, and the constructor starts
// connecting at once. The client is declared after the folder, so it is destroyed first and the
// folder outlives it.
struct Session {
    // The extra text goes just before [IRC-Servers], so it must end with a line break, as
    // "Rejoin=1\r\n" does.
    explicit Session(int encoding, quint16 port, const QByteArray& extra = {})
        : folder("[Main]\r\nNickname=tester\r\nSaveLog=1\r\nSeparateLogs=1\r\nShowAddress=0\r\nEncoding=" +
                 QByteArray::number(encoding) + "\r\n" + extra + "[IRC-Servers]\r\nServerCount=1\r\nServer1=127.0.0.1:" +
                 QByteArray::number(port) + "\r\n") {
        folder.load(client);
        client.connection()->connectOrDisconnect();
    }
    ClientFolder folder;
    Client client;
};

// Emoji, Greek, Chinese and Cyrillic are mixed in one line; the source literal is UTF-8.
const QByteArray kMixed = "emoji 😀 Ελληνικά 中文 кириллица";
// "привет" as Windows-1251 and KOI8-R peers send it.
const QByteArray kPrivetCp1251 = "\xEF\xF0\xE8\xE2\xE5\xF2";
// This is the byte string expected on the wire when the client runs with Encoding=2.
const QByteArray kPrivetKoi8 = "\xD0\xD2\xC9\xD7\xC5\xD4";

TEST(ClientUnicodeAgainstServer, Utf8AndWindows1251PeersReadCorrectlyInWindowAndLog) {
    NgircdFixture server;
    ASSERT_TRUE(server.start({})) << server.errorText().toStdString();
    // Both encodings must read the UTF-8 peer and the Windows-1251 peer correctly.
    for (const int encoding : {0, 5}) {
        SCOPED_TRACE(encoding);
        Session session(encoding, server.port());
        // The server window is captioned with the address from the settings; its welcome line
        // shows that registration is done.
        ASSERT_TRUE(windowShows(session.client, "127.0.0.1", "Welcome")) << server.log().toStdString();
        session.client.connection()->SendLine("JOIN #u");
        ASSERT_TRUE(windowShows(session.client, "#u", "joins #u"));

        IrcPeer utf8Peer("modern");
        IrcPeer cp1251Peer("classic");
        ASSERT_TRUE(utf8Peer.connectTo(server.port()));
        ASSERT_TRUE(cp1251Peer.connectTo(server.port()));
        utf8Peer.send("JOIN #u");
        cp1251Peer.send("JOIN #u");
        // The peers speak only after the later joiner is seen in the client's channel window.
        ASSERT_TRUE(windowShows(session.client, "#u", "classic joins"));

        utf8Peer.send("PRIVMSG #u :" + kMixed);
        cp1251Peer.send("PRIVMSG #u :" + kPrivetCp1251);
        ASSERT_TRUE(windowShows(session.client, "#u", "<modern> " + kMixed));
        // The peer sends Windows-1251 bytes, yet the window shows the UTF-8 text for both
        // settings.
        ASSERT_TRUE(windowShows(session.client, "#u", "<classic> привет"));

        // The logs are closed first so the file is complete before it is read; SeparateLogs gives
        // the channel its own file under Logs.
        session.client.logs()->closeAllLogs();
        QFile log(session.folder.path() + "/Logs/#u.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray written = log.readAll();
        // Log lines end in CRLF and hold the same text as the window.
        EXPECT_TRUE(written.contains("<modern> " + kMixed + "\r\n")) << written.constData();
        EXPECT_TRUE(written.contains("<classic> привет\r\n")) << written.constData();
        // The client leaves the server before the next round opens a new session on the same
        // server.
        session.client.connection()->SendLine("QUIT");
    }
}

TEST(ClientUnicodeAgainstServer, WhatWeSendReachesEachPeerInItsCharacterSet) {
    NgircdFixture server;
    ASSERT_TRUE(server.start({})) << server.errorText().toStdString();
    struct Case {
        int encoding;
        QByteArray typed;
        QByteArray received;
    };
    const Case cases[] = {
        {5, kMixed, kMixed}, // UTF-8: nothing lost
        // Plain would send Windows-1251, but this server announces CHARSET=UTF-8.
        {0, kMixed, kMixed},
        {2, "привет", kPrivetKoi8}, // a code page chosen on purpose is kept
    };
    // For each case, the typed text goes to the peer, which must receive exactly the expected
    // bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        Session session(c.encoding, server.port());
        ASSERT_TRUE(windowShows(session.client, "127.0.0.1", "Welcome"));
        IrcPeer peer("listener");
        ASSERT_TRUE(peer.connectTo(server.port()));
        ASSERT_TRUE(session.client.interpreter()->enter("/msg listener " + c.typed, false));
        // On a failure, the peer's lines are printed in hex so the bytes can be compared.
        ASSERT_TRUE(peer.waitForLine("PRIVMSG listener :" + c.received)) << peer.lines().join('\n').toHex(' ').constData();
        session.client.connection()->SendLine("QUIT");
    }
}

TEST(ClientUnicodeAgainstServer, KickRejoinGoesBackToTheSameCyrillicChannel) {
    NgircdFixture server;
    ASSERT_TRUE(server.start({})) << server.errorText().toStdString();
    // The channel's name goes out as UTF-8 under Encoding=5 and as the other bytes under
    // Encoding=2.
    for (const int encoding : {5, 2}) {
        SCOPED_TRACE(encoding);
        Session session(encoding, server.port(), "Rejoin=1\r\n");
        ASSERT_TRUE(windowShows(session.client, "127.0.0.1", "Welcome"));
        IrcPeer op("op");
        ASSERT_TRUE(op.connectTo(server.port()));
        // The peer creates the channel first, so it holds the operator status.
        const QByteArray channelOnWire = encoding == 5 ? QByteArray("#чат") : QByteArray("#\xDE\xC1\xD4");
        op.send("JOIN " + channelOnWire);
        // The peer sees the end of the names list, so it is in the channel and holds the operator
        // status before the client joins.
        ASSERT_TRUE(op.waitForLine("366"));
        // The user types the same UTF-8 name with both settings; only the bytes on the wire
        // differ.
        ASSERT_TRUE(session.client.interpreter()->enter("/join #чат", false));
        ASSERT_TRUE(windowShows(session.client, "#чат", "joins #чат"));
        // Only lines after the kick are searched, so an earlier JOIN cannot pass the check.
        const qsizetype before = op.lines().size();
        op.send("KICK " + channelOnWire + " tester :out");
        // The automatic JOIN goes out in the wire's character set: the same channel.
        ASSERT_TRUE(op.waitForLine(" JOIN :" + channelOnWire, kTimeoutMs, before))
            << op.lines().join('\n').constData() << server.log().toStdString();
        session.client.connection()->SendLine("QUIT");
    }
}

} // namespace
