/*
 * Two Client tests. Against a real server, shutdown while connected must end the connection with
 * the quit message allowed or not, and reconnectRequested must never fire. Without a server, a
 * word added in one Client must be read by the next one from quorvel.words beside the settings.
 */
#include "app/Client.h"
#include "ClientFolder.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "irc/IrcConnection.h"
#include "spell/SpellChecker.h"

#include <gtest/gtest.h>

namespace {

// Closing the program while connected: whatever the goodbye settings, the
// connection ends for good.
TEST(Client, ShutdownWhileConnectedNeverAsksForAReconnection) {
    // Each goodbye setting gets its own server, folder and client, so the two rounds cannot affect
    // each other.
    for (const bool goodbye : {true, false}) {
        SCOPED_TRACE(goodbye);
        NgircdFixture server;
        ASSERT_TRUE(server.start({})) << server.errorText().toStdString();
        const ClientFolder dir(
            "[Main]\r\nReconnect=1\r\nAllowQuitMessage=" + QByteArray(goodbye ? "1" : "0") +
            "\r\n[IRC-Servers]\r\nServerCount=1\r\nServer1=127.0.0.1:" + QByteArray::number(server.port()) + "\r\n");
        ASSERT_TRUE(dir.isValid());

        Client client;
        dir.load(client);
        int reconnects = 0;
        // Reconnect=1 is set in the settings, so any reconnect request during shutdown would be
        // counted here.
        QObject::connect(client.connection(), &IrcConnection::reconnectRequested, [&] { ++reconnects; });
        client.connection()->connectOrDisconnect();
        ASSERT_TRUE(waitFor([&] { return client.connection()->isConnected(); }, 15000));

        client.shutdown();
        // Shutdown does not finish at once; the client is given up to five seconds to report that
        // it is shut down.
        ASSERT_TRUE(waitFor([&] { return client.isShutDown(); }, 5000));
        EXPECT_FALSE(client.connection()->isConnected());
        EXPECT_EQ(reconnects, 0);
    }
}

// A word added to the dictionary in one run is known in the next, from the
// list beside that run's settings file.
TEST(Client, AddedWordsOutliveTheRun) {
    const ClientFolder dir("[Main]\r\nNickname=tester\r\n");
    ASSERT_TRUE(dir.isValid());
    {
        Client client;
        dir.load(client);
        EXPECT_TRUE(client.spellChecker().addWord("Zorgleb"));
    }
    Client next;
    dir.load(next);
    EXPECT_EQ(next.spellChecker().personalWords().path(), dir.path() + QStringLiteral("/quorvel.words"));
    EXPECT_EQ(next.spellChecker().personalWords().words(), QList<QByteArray>{"Zorgleb"});
    // The misspelling check runs only where dictionaries are installed; the word-list checks above
    // hold either way.
    if (next.spellChecker().hasDictionaries()) {
        EXPECT_TRUE(next.spellChecker().misspelt("Zorgleb").isEmpty());
    }
}

} // namespace
