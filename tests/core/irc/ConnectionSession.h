#pragma once

#include "config/Settings.h"
#include "irc/IrcConnection.h"

#include "ConnectionRecorder.h"
#include "FakeIrcServer.h"
#include "WaitFor.h"

#include <functional>
#include <gtest/gtest.h>

inline Settings settingsFor(const QByteArray& entry) {
    Settings s;
    s.nickname = "Nick";
    s.email = "me@example.org";
    s.realName = "Real Name";
    s.servers = {entry};
    s.serverCount = 1;
    s.activeServer = 0;
    return s;
}

// A connection to a fake server, registered and ready to talk; the flood
// budget may run on a clock of the test's.
struct Session {
    FakeIrcServer server;
    Settings settings;
    IrcConnection connection{settings};
    ConnectionRecorder recorder{connection};

    explicit Session(bool connect = true, std::function<qint64()> floodClock = {}) {
        EXPECT_TRUE(server.listen());
        settings = settingsFor(server.entry());
        if (floodClock)
            connection.setFloodClock(std::move(floodClock));
        if (connect) {
            connection.connectOrDisconnect();
            EXPECT_TRUE(server.waitForLines(2));
            EXPECT_TRUE(waitFor([this] { return recorder.connectedCount == 1; }));
            server.clearReceived();
        }
    }
};
