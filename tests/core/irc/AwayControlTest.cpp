/*
 * Tests AwayControl, which turns desktop idle time and the away command into NICK and AWAY lines.
 * AwayFixture wires it to Settings and EventState with callbacks for the connection state, sending
 * and idle time. pass() sets the idle time and runs one idle pass, command() runs the away
 * command, and serverNick() plays the server confirming a nick. The tests cover the nick template,
 * the idle threshold, manual toggling and what ends the wait for the nick reply.
 */
#include "irc/AwayControl.h"
#include "HandlerHarness.h"
#include "config/Settings.h"
#include "irc/EventState.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

struct AwayFixture {
    // The defaults go away after 10 minutes with both a nick change and a message.
    AwayFixture() {
        settings.nickname = "bob";
        settings.enableAutoaway = true;
        settings.autoawayTime = 10;
        settings.changeNick = true;
        settings.autoNick = "%nick%_away";
        settings.autoaway = true;
        settings.autoawayMsg = "I'm away";
    }

    // What the idle pass sends when the desktop has been idle `ms`.
    QList<QByteArray> pass(std::uint64_t ms) {
        idle = ms;
        sent.clear();
        away.idlePass();
        return sent;
    }
    QList<QByteArray> command() {
        sent.clear();
        away.awayCommand();
        return sent;
    }
    // The server confirms a nick change.
    void serverNick(const QByteArray& nick) {
        // Clearing awayNickPending ends the wait; without it, a later away command does nothing.
        settings.nickname = nick;
        state.awayNickPending = false;
    }

    Settings settings;
    EventState state;
    bool connected = true;
    std::uint64_t idle = 0;
    QList<QByteArray> sent;
    AwayControl away{settings, state,
                     AwayControl::Calls{[this] { return connected; },
                                        [this](const QByteArray& line) { sent.append(line); },
                                        [this] { return idle; }}};
};

// Idle times are in milliseconds.
constexpr std::uint64_t kMinute = 60000;

TEST(AwayControl, AwayNickReplacesThePlaceholderInAnyCaseOnce) {
    struct Case {
        QByteArray autoNick, nick, expected;
    };
    // The placeholder matches in any case and is replaced once; an inserted "%nick%" is not
    // searched again, and "[%nick" without a closing "%" stays as it is.
    const Case cases[] = {
        {"%nick%_away", "bob", "bob_away"},
        {"%NICK%|%Nick%", "bob", "bob|bob"},
        {"away", "bob", "away"},
        // What is put in is not searched again.
        {"%nick%x", "%nick%", "%nick%x"},
        {"[%nick", "bob", "[%nick"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AwayControl::awayNick(c.autoNick, c.nick), c.expected) << c.autoNick.constData();
}

TEST(AwayControl, IdleDesktopGoesAwayAndTheFirstInputComesBack) {
    AwayFixture f;
    // The threshold is strict: exactly 600000 ms is not past it.
    EXPECT_TRUE(f.pass(10 * kMinute).isEmpty()); // not yet above ten minutes
    EXPECT_EQ(f.pass(10 * kMinute + 1), (QList<QByteArray>{"NICK bob_away", "AWAY :I'm away"}));
    EXPECT_TRUE(f.away.isAway());
    EXPECT_FALSE(f.away.isManualAway());
    f.serverNick("bob_away");
    // Still idle: nothing more.
    EXPECT_TRUE(f.pass(11 * kMinute).isEmpty());
    // A key press: the idle time drops below what it was when away began.
    EXPECT_EQ(f.pass(200), (QList<QByteArray>{"NICK bob", "AWAY"}));
    EXPECT_FALSE(f.away.isAway());
    EXPECT_EQ(f.away.idleAtAway(), 0u);
}

TEST(AwayControl, WhatGoingAwaySendsFollowsTheSettings) {
    struct Case {
        bool changeNick;
        QByteArray autoNick;
        bool autoaway;
        QByteArray message;
        QList<QByteArray> away;
        QList<QByteArray> back;
    };
    // A blank template counts as no nick change, changeNick false ignores the template, and
    // autoaway false sends only the NICK.
    const Case cases[] = {
        {false, "%nick%_away", true, "gone", {"AWAY :gone"}, {"AWAY"}},
        {true, "  ", true, "gone", {"AWAY :gone"}, {"AWAY"}},
        {true, "zz", false, "gone", {"NICK zz"}, {"NICK bob"}},
        // The message off or blank: no AWAY going, but coming back still sends it.
        {false, "", true, " ", {}, {"AWAY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoNick.constData());
        AwayFixture f;
        f.settings.changeNick = c.changeNick;
        f.settings.autoNick = c.autoNick;
        f.settings.autoaway = c.autoaway;
        f.settings.autoawayMsg = c.message;
        EXPECT_EQ(f.pass(20 * kMinute), c.away);
        // The nick is confirmed so that coming back sends "NICK bob".
        if (!c.away.isEmpty() && c.away.first().startsWith("NICK "))
            f.serverNick(c.away.first().mid(5));
        EXPECT_EQ(f.pass(0), c.back);
    }
}

TEST(AwayControl, AutomaticAwayNeedsTheSettingAConnectionAndAtLeastAMinute) {
    struct Case {
        const char* name;
        bool enable;
        bool connected;
        int minutes;
        std::uint64_t idle;
        bool away;
    };
    const Case cases[] = {
        {"off", false, true, 10, 60 * kMinute, false},
        {"not connected", true, false, 10, 60 * kMinute, false},
        // Zero or less would flip away and back at every pause in typing.
        {"zero counts as one minute", true, true, 0, 30000, false},
        {"zero counts as one minute, exceeded", true, true, 0, kMinute + 1, true},
        {"negative counts as one minute", true, true, -3, 30000, false},
        // Where the desktop cannot tell, the idle time is always 0.
        {"no idle time", true, true, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AwayFixture f;
        f.settings.enableAutoaway = c.enable;
        f.connected = c.connected;
        f.settings.autoawayTime = c.minutes;
        f.pass(c.idle);
        EXPECT_EQ(f.away.isAway(), c.away);
    }
}

TEST(AwayControl, AwayCommandTogglesAndWaitsForTheServersNick) {
    AwayFixture f;
    // The manual away sends the same two lines as the idle one and marks the nick change as
    // pending.
    EXPECT_EQ(f.command(), (QList<QByteArray>{"NICK bob_away", "AWAY :I'm away"}));
    EXPECT_TRUE(f.away.isManualAway());
    EXPECT_TRUE(f.state.awayNickPending);
    // Pressed again before the server answered: nothing.
    EXPECT_TRUE(f.command().isEmpty());
    f.serverNick("bob_away");
    // Input while away by hand does not bring the user back.
    f.idle = 5000;
    EXPECT_TRUE(f.pass(0).isEmpty());
    EXPECT_TRUE(f.away.isAway());
    EXPECT_EQ(f.command(), (QList<QByteArray>{"NICK bob", "AWAY"}));
    EXPECT_FALSE(f.away.isAway());
    EXPECT_FALSE(f.away.isManualAway());
    // Coming back also waits for the server's nick.
    EXPECT_TRUE(f.state.awayNickPending);
}

// While away by idleness the command does nothing; only input ends that away.
TEST(AwayControl, AwayCommandDoesNothingWhenNotConnectedOrAwayByIdleness) {
    AwayFixture f;
    f.connected = false;
    EXPECT_TRUE(f.command().isEmpty());
    EXPECT_FALSE(f.away.isAway());

    f.connected = true;
    f.pass(20 * kMinute);
    ASSERT_TRUE(f.away.isAway());
    f.serverNick("bob_away");
    EXPECT_TRUE(f.command().isEmpty());
    EXPECT_TRUE(f.away.isAway());
}

// While the away nick is in effect, nicknameToSave gives the real nick; after coming back, it
// follows settings.nickname again, even through a later rename.
TEST(AwayControl, TheRealNickIsStoredWhileAnAwayNickIsInEffect) {
    AwayFixture f;
    EXPECT_EQ(f.away.nicknameToSave(), "bob");
    f.command();
    f.serverNick("bob_away");
    EXPECT_EQ(f.away.nicknameToSave(), "bob");
    f.command();
    f.serverNick("bob");
    f.serverNick("robert"); // renamed by the user afterwards
    EXPECT_EQ(f.away.nicknameToSave(), "robert");
}

// The handler's side: whatever ends the wait for the server's answer.
TEST(AwayControl, WaitForTheAwayNickEndsWithAnyNickChangeARefusalOrTheConnection) {
    // A NICK from anyone, a 433 and a 432 all end the wait.
    const QList<QByteArray> lines = {
        ":someone!u@h NICK :other",
        ":irc.example 433 me bob_away :Nickname is already in use",
        ":irc.example 432 me bob~away :Erroneous nickname",
    };
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(line.constData());
        HandlerHarness h;
        h.handle(":irc.example 001 me :Welcome");
        h.state.awayNickPending = true;
        h.handle(line);
        EXPECT_FALSE(h.state.awayNickPending);
    }
    // resetConnection clears the pending flag as well.
    EventState state;
    state.awayNickPending = true;
    state.resetConnection();
    EXPECT_FALSE(state.awayNickPending);
}

} // namespace
