#include "app/Client.h"
#include "ClientFolder.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "irc/IrcConnection.h"

#include <gtest/gtest.h>

namespace {

// Closing the program while connected: whatever the goodbye settings, the
// connection ends for good.
TEST(Client, ShutdownWhileConnectedNeverAsksForAReconnection) {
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
        QObject::connect(client.connection(), &IrcConnection::reconnectRequested, [&] { ++reconnects; });
        client.connection()->connectOrDisconnect();
        ASSERT_TRUE(waitFor([&] { return client.connection()->isConnected(); }, 15000));

        client.shutdown();
        ASSERT_TRUE(waitFor([&] { return client.isShutDown(); }, 5000));
        EXPECT_FALSE(client.connection()->isConnected());
        EXPECT_EQ(reconnects, 0);
    }
}

} // namespace
