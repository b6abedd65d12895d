/*
 * Tests OnConnectActions::build, which turns Settings into StartupQueue items for the NickServ
 * identify, the hot-channel joins and the autoexec commands, each with a pause after it. It also
 * tests StartupQueue, which runs the items in order from the event loop and can be cancelled.
 * Recorder tags the send, run and target callbacks so the call order can be compared as strings.
 */
#include "input/OnConnectActions.h"

#include "config/Settings.h"
#include "input/StartupQueue.h"

#include "WaitFor.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

struct Recorder {
    QList<QByteArray> calls;
    // Returns the send, run and target callbacks in the order Calls expects.
    OnConnectActions::Calls calls_() {
        return {[this](const QByteArray& l) { calls.append("send " + l); },
                [this](const QByteArray& l) { calls.append("run " + l); },
                [this](const QByteArray& l) { calls.append("target " + l); }};
    }
};

// Runs each action directly in list order, ignoring pauseAfterMs, so the order shows without
// waiting.
QList<QByteArray> runAll(const QList<StartupQueue::Item>& items) {
    for (const StartupQueue::Item& item : items)
        item.action();
    return {};
}

TEST(OnConnectActions, OrderOfIdentificationCommandsAndJoins) {
    Settings s;
    s.pass = "secret";
    s.nickServerPass = true;
    s.autoJoin = true;
    s.channels = {"#zero key", "#one", "#two"};
    s.hotChannels = {0, 2}; // stored in list order: the first one is joined last
    // Both spellings of the delay marker are stripped from the command, and each adds a pause;
    // "//a note" runs nothing.
    s.autoexec = {"/mode me +i%DELAY%%delay%", "//a note", "/msg bob hi"};

    for (const bool before : {false, true}) {
        s.executeBefore = before;
        Recorder r;
        const QList<StartupQueue::Item> items = OnConnectActions::build(s, r.calls_());
        runAll(items);
        // Joining "#zero key" sets the target to "#zero": the key is not part of the target.
        const QList<QByteArray> joins = {"run /JOIN #two", "target #two", "run /JOIN #zero key", "target #zero"};
        const QList<QByteArray> commands = {"run /mode me +i", "run /msg bob hi"};
        QList<QByteArray> expected = {"send NICKSERV IDENTIFY secret"};
        // Identification always comes first; executeBefore decides whether the commands come
        // before or after the joins.
        expected += before ? commands + joins : joins + commands;
        EXPECT_EQ(r.calls, expected) << before;
        // Two markers: a second's pause after that command.
        int pauses = 0;
        for (const StartupQueue::Item& item : items)
            pauses += item.pauseAfterMs;
        // Only the markers add pauses; every other item's pause is 0.
        EXPECT_EQ(pauses, 2 * OnConnectActions::kDelayStepMs);
    }

    // Without NickServ, joins or commands there is nothing to do; a stale position is skipped.
    Settings quiet;
    quiet.pass = "secret"; // a server password, sent at registration already
    quiet.hotChannels = {7};
    quiet.autoJoin = true;
    // The out-of-range position 7 gives no join, and without nickServerPass the password is not
    // sent to NickServ.
    EXPECT_TRUE(OnConnectActions::build(quiet, Recorder().calls_()).isEmpty());
}

TEST(StartupQueue, RunsInOrderWithItsPausesAndCanBeCancelled) {
    StartupQueue queue;
    QList<int> ran;
    QElapsedTimer clock;
    qint64 secondAt = 0;
    // The first item pauses 200 ms before the second runs.
    queue.append({[&] { ran.append(1); }, 200});
    queue.append({[&] {
                      ran.append(2);
                      secondAt = clock.elapsed();
                  },
                  0});
    queue.append({[&] { ran.append(3); }, 0});
    clock.start();
    queue.start();
    EXPECT_TRUE(ran.isEmpty()) << "nothing runs inside start()";
    ASSERT_TRUE(waitFor([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (QList<int>{1, 2, 3}));
    EXPECT_GE(secondAt, 180) << "the pause came between the first and the second (a coarse timer may be 5 % early)";

    ran.clear();
    // The same queue runs again; cancel comes during the 100 ms pause after the first item.
    queue.append({[&] { ran.append(1); }, 100});
    queue.append({[&] { ran.append(2); }, 0});
    queue.start();
    ASSERT_TRUE(waitFor([&] { return ran.size() == 1; }));
    queue.cancel();
    spinEventLoop(200);
    EXPECT_EQ(ran, QList<int>{1}) << "a lost connection drops the rest";
}

} // namespace
