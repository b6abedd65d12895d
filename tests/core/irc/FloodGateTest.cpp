/*
 * Checks both limits of FloodGate with explicit millisecond times. One is a bucket of kBurst lines
 * refilled by one line per 2000 ms; the other allows at most three automatic replies in any 10000
 * ms.
 */
#include "irc/FloodGate.h"

#include <gtest/gtest.h>

namespace {

TEST(FloodGate, BurstThenOneLineEveryTwoSeconds) {
    FloodGate gate;
    for (int i = 0; i < FloodGate::kBurst; ++i)
        EXPECT_TRUE(gate.tryTake(1000)) << i;
    EXPECT_FALSE(gate.tryTake(1000));
    // Empty at 1000, the next line is due at 3000: the wait is 2000 ms, and 500 ms when asked at
    // 2500.
    EXPECT_EQ(gate.waitFor(1000), 2000);
    EXPECT_EQ(gate.waitFor(2500), 500);
    EXPECT_FALSE(gate.tryTake(2999));
    EXPECT_TRUE(gate.tryTake(3000));
    EXPECT_FALSE(gate.tryTake(3000));
    // Idle time refills, but never beyond the burst.
    int taken = 0;
    while (gate.tryTake(100000))
        ++taken;
    EXPECT_EQ(taken, FloodGate::kBurst);
}

TEST(FloodGate, RefillKeepsItsPhase) {
    FloodGate gate;
    for (int i = 0; i < FloodGate::kBurst; ++i)
        gate.tryTake(0);
    // Asking at 3.9 s earns one line and leaves 0.1 s toward the next.
    EXPECT_TRUE(gate.tryTake(3900));
    EXPECT_EQ(gate.waitFor(3900), 100);
    EXPECT_TRUE(gate.tryTake(4000));
}

TEST(FloodGate, AutomaticRepliesThreeInTenSeconds) {
    FloodGate gate;
    EXPECT_TRUE(gate.tryReply(0));
    EXPECT_TRUE(gate.tryReply(100));
    EXPECT_TRUE(gate.tryReply(9000));
    // The replies at 0, 100 and 9000 all lie within 10000 ms of 9999.
    EXPECT_FALSE(gate.tryReply(9999));
    EXPECT_TRUE(gate.tryReply(10000)) << "the first has left the window";
    EXPECT_FALSE(gate.tryReply(10050));
}

} // namespace
