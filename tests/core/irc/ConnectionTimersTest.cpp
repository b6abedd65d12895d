/*
 * Tests ConnectionTimers by calling its tick methods by hand against a fixture whose connection is
 * a few flags and counters. The timers learn the connection state and act on it through the Calls
 * callbacks built here. A test therefore sets flags, calls keepAliveTick, watchdogTick or
 * countdownTick directly, and then checks the lines sent, the connect and disconnect counts, and
 * the countdown numbers shown. The back-off test also replaces the timers' clock, so each
 * registration lasts an exact time.
 */
#include "irc/ConnectionTimers.h"
#include "config/Settings.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The timers against a connection made of flags; ticks are driven by hand.
struct TimersFixture {
    // timers is the last member, so settings and every flag are built before the constructor takes
    // the callbacks. The lambdas capture this and read the flags at each call, so a test may
    // change them afterwards.
    TimersFixture() : timers(settings, calls()) {
        QObject::connect(&timers, &ConnectionTimers::countdownShown, [this](int n) { shown.append(n); });
    }

    // Aggregate order decides which Calls member each lambda fills: four state queries (connected,
    // connecting, session open, alive), then sending a line, the connect command, disconnecting,
    // and drawing a ping token.
    ConnectionTimers::Calls calls() {
        return {
            [this] { return connected; },
            [this] { return connecting; },
            [this] { return sessionOpen; },
            [this] { return alive; },
            [this](const QByteArray& line) { sent.append(line); },
            [this] { ++connectCommands; },
            [this] {
                // Clears the state as a real close would, which lets the watchdog test stop at the
                // first disconnect.
                ++disconnects;
                connected = sessionOpen = false;
            },
            [this] { return QByteArray::number(++tokens).rightJustified(9, '0'); },
        };
    }

    Settings settings;
    bool connected = false;
    bool connecting = false;
    bool sessionOpen = false;
    bool alive = true;
    QList<QByteArray> sent;
    QList<int> shown;
    int connectCommands = 0;
    int disconnects = 0;
    int tokens = 0;
    ConnectionTimers timers;
};

TEST(ConnectionTimers, KeepAliveSendsAFreshTokenOnlyWhenAskedAndConnected) {
    struct Case {
        bool pingServer;
        bool sessionOpen;
        QList<QByteArray> expected;
    };
    // A ping goes out only when pingServer is on and the session is open; two ticks then send two
    // different tokens.
    const Case cases[] = {
        {true, true, {"PING :000000001", "PING :000000002"}},
        // The timer still ticks; nothing goes out.
        {false, true, {}},
        // Connected to a proxy or inside the TLS handshake: not to the server.
        {true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pingServer << c.sessionOpen);
        TimersFixture f;
        f.settings.pingServer = c.pingServer;
        f.connected = true;
        f.sessionOpen = c.sessionOpen;
        f.timers.keepAliveTick();
        f.timers.keepAliveTick();
        EXPECT_EQ(f.sent, c.expected);
    }
}

// Uses the real static generator. Each of twenty draws must be exactly nine ASCII digits, and more
// than one distinct value rules out a constant.
TEST(ConnectionTimers, RandomTokensAreNineDigitsDrawnAnew) {
    const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
    QSet<QByteArray> seen;
    for (int i = 0; i < 20; ++i) {
        const QByteArray token = ConnectionTimers::randomPingToken();
        EXPECT_TRUE(nineDigits.match(QString::fromLatin1(token)).hasMatch()) << token.constData();
        seen.insert(token);
    }
    EXPECT_GT(seen.size(), 1);
}

TEST(ConnectionTimers, KeepAliveRunsWhileConnectedAtItsIntervalAndNeverBelowASecond) {
    struct Case {
        int pingTime;
        bool running;
    };
    // pingTime is in seconds: 60 gives an interval of 60000 ms and 1 gives 1000, while 0 or a
    // negative value leaves the keep-alive stopped.
    for (const Case c : {Case{60, true}, Case{1, true}, Case{0, false}, Case{-5, false}}) {
        SCOPED_TRACE(c.pingTime);
        TimersFixture f;
        f.settings.pingTime = c.pingTime;
        f.timers.connectionOpened();
        EXPECT_EQ(f.timers.isKeepAliveRunning(), c.running);
        if (c.running) {
            EXPECT_EQ(f.timers.keepAliveInterval(), c.pingTime * 1000);
        }
        f.timers.connectionClosed();
        EXPECT_FALSE(f.timers.isKeepAliveRunning());
    }
}

TEST(ConnectionTimers, WatchdogGivesUpOnTheFourthFailedCheckAndForgivesAfterSixGoodOnes) {
    struct Case {
        const char* name;
        // One character per tick: 'x' the check fails, '.' it passes.
        const char* checks;
        int disconnectsAt; // tick index, -1 never
    };
    // Trace of "x.....x.....x.....x": the failures at ticks 0, 6, 12 and 18 have only five passes
    // between them. None is forgiven, so the fourth, at 18, disconnects. With six passes between,
    // as in the second case, each failure is forgiven before the next.
    const Case cases[] = {
        {"closed for good", "xxxxx", 3},
        {"failures six good checks apart are forgiven", "x......x......x......x......x", -1},
        {"five good checks do not forgive", "x.....x.....x.....x", 18},
        {"a failure restarts the count of good checks", "x.....x......x......x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimersFixture f;
        f.connected = f.sessionOpen = true;
        int disconnectedAt = -1;
        for (int i = 0; c.checks[i]; ++i) {
            f.alive = c.checks[i] == '.';
            f.timers.watchdogTick();
            if (f.disconnects > 0 && disconnectedAt < 0)
                disconnectedAt = i;
            if (!f.connected)
                break;
        }
        EXPECT_EQ(disconnectedAt, c.disconnectsAt);
        EXPECT_LE(f.disconnects, 1);
        if (c.disconnectsAt >= 0) {
            EXPECT_EQ(f.timers.watchdogFailures(), 0);
        }
    }
}

TEST(ConnectionTimers, WatchdogCountsOnlyWhileConnected) {
    TimersFixture f;
    // connected stays false, so even failing checks are counted neither as ticks nor as failures.
    f.alive = false;
    for (int i = 0; i < 10; ++i)
        f.timers.watchdogTick();
    EXPECT_EQ(f.disconnects, 0);
    EXPECT_EQ(f.timers.watchdogFailures(), 0);
    EXPECT_EQ(f.timers.watchdogTicks(), 0);
}

TEST(ConnectionTimers, CountdownShowsEverySecondThenConnects) {
    TimersFixture f;
    f.settings.reconnectTime = 5;
    f.timers.startCountdown();
    // Trace with 5: five ticks show 5, 4, 3, 2, 1 without connecting. The sixth issues the connect
    // command, stops the countdown and shows 0.
    for (int tick = 1; tick <= 5; ++tick)
        f.timers.countdownTick();
    EXPECT_EQ(f.shown, (QList<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(f.connectCommands, 0);
    f.timers.countdownTick();
    EXPECT_EQ(f.connectCommands, 1);
    EXPECT_FALSE(f.timers.isCountdownRunning());
    EXPECT_EQ(f.shown.last(), 0);
}

TEST(ConnectionTimers, CountdownWaitsWhileAnAttemptIsUnderWay) {
    TimersFixture f;
    f.settings.reconnectTime = 1;
    f.timers.startCountdown();
    f.timers.countdownTick();
    // With an attempt under way, ticks past the end neither connect nor stop the countdown.
    f.connecting = true;
    f.timers.countdownTick();
    f.timers.countdownTick();
    EXPECT_EQ(f.connectCommands, 0);
    EXPECT_TRUE(f.timers.isCountdownRunning());
    // An attempt that succeeds ends the countdown, whoever started it.
    f.timers.connectionOpened();
    EXPECT_FALSE(f.timers.isCountdownRunning());
    EXPECT_EQ(f.shown.last(), 0);
}

TEST(ConnectionTimers, ConnectCommandCancelsACountdownThatShowsANumber) {
    TimersFixture f;
    f.settings.reconnectTime = 5;
    f.timers.startCountdown();
    // Before the first number the command connects as usual.
    f.timers.connectCommand();
    EXPECT_EQ(f.connectCommands, 1);

    f.timers.startCountdown();
    f.timers.countdownTick();
    // After a tick a number is showing, so the command only cancels: 0 is shown, nothing connects,
    // and the next command connects.
    f.timers.connectCommand();
    EXPECT_EQ(f.connectCommands, 1);
    EXPECT_FALSE(f.timers.isCountdownRunning());
    EXPECT_EQ(f.shown.last(), 0);
    f.timers.connectCommand();
    EXPECT_EQ(f.connectCommands, 2);
}

TEST(ConnectionTimers, FailedAttemptsBackOffUntilAConnectionStaysRegisteredForAMinute) {
    struct Step {
        const char* event; // "failed", or "registered" for so many seconds before it was lost
        int registeredSeconds;
        int countdown; // the countdown that follows
    };
    // Failed attempts double the countdown from the setting (30, 60, 120, 240), then it stays at
    // 300. A registration that lasted 60 s restarts at 30. One lost after 5 s or 59 s keeps
    // doubling from where it was (60 to 120 to 240), and 600 s restarts again.
    const Step steps[] = {
        {"failed", 0, 30}, // the very first countdown is the setting
        {"failed", 0, 60},       {"failed", 0, 120},      {"failed", 0, 240}, {"failed", 0, 300},
        {"failed", 0, 300},      {"registered", 60, 30}, // a connection that lasted a minute and was lost
        {"failed", 0, 60},       {"registered", 5, 120}, // dropped soon after registering: a ban, say
        {"registered", 59, 240}, {"registered", 600, 30},
    };
    TimersFixture f;
    f.settings.reconnectTime = 30;
    qint64 clock = 1000000;
    // Milliseconds, moved only by registered steps, so the timers see exactly how long each
    // registration lasted.
    f.timers.setClock([&clock] { return clock; });
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.event << " " << step.registeredSeconds);
        if (QByteArray(step.event) == "registered") {
            f.timers.connectionOpened();
            f.timers.connectionRegistered();
            clock += qint64(step.registeredSeconds) * 1000;
        } else if (f.timers.isCountdownRunning()) {
            f.timers.connectionOpened(); // the countdown's attempt reached the server
        }
        f.timers.connectionClosed();
        f.timers.startCountdown();
        EXPECT_EQ(f.timers.countdownSeconds(), step.countdown);
    }
}

// Doubling would pass the 300 seen above, but a setting of 400 is kept: the limit does not pull a
// longer setting down to it.
TEST(ConnectionTimers, BackOffNeverShortensALongSetting) {
    TimersFixture f;
    f.settings.reconnectTime = 400;
    f.timers.startCountdown();
    f.timers.startCountdown();
    EXPECT_EQ(f.timers.countdownSeconds(), 400);
}

} // namespace
