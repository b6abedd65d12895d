#include "notify/SoundEventPending.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundEventPendingTest, RepeatedRequestsAreServedOnce) {
    SoundEventPending pending;
    pending.request(SoundEvent::ChannelMessage);
    pending.request(SoundEvent::ChannelMessage);
    EXPECT_TRUE(pending.isPending(SoundEvent::ChannelMessage));
    EXPECT_TRUE(pending.take(SoundEvent::ChannelMessage));
    EXPECT_FALSE(pending.take(SoundEvent::ChannelMessage));
    EXPECT_FALSE(pending.isPending(SoundEvent::ChannelMessage));
    EXPECT_TRUE(pending.isEmpty());
}

TEST(SoundEventPendingTest, EachEventHasItsOwnFlag) {
    for (int index = 0; index < SoundEventCount; ++index) {
        SCOPED_TRACE(index);
        const auto event = static_cast<SoundEvent>(index);
        SoundEventPending pending;
        pending.request(event);
        for (int other = 0; other < SoundEventCount; ++other)
            EXPECT_EQ(pending.isPending(static_cast<SoundEvent>(other)), other == index) << other;
        EXPECT_FALSE(pending.isEmpty());
        EXPECT_TRUE(pending.take(event));
        EXPECT_TRUE(pending.isEmpty());
    }
}

// A CTCP request replaces a pending private-message sound rather than adding to it.
TEST(SoundEventPendingTest, WithdrawClearsOnlyThatEvent) {
    SoundEventPending pending;
    pending.request(SoundEvent::PrivateMessage);
    pending.request(SoundEvent::Join);
    pending.withdraw(SoundEvent::PrivateMessage);
    pending.request(SoundEvent::CtcpRequest);
    EXPECT_FALSE(pending.isPending(SoundEvent::PrivateMessage));
    EXPECT_TRUE(pending.isPending(SoundEvent::Join));
    EXPECT_TRUE(pending.isPending(SoundEvent::CtcpRequest));
    pending.withdraw(SoundEvent::Quit); // not pending: no effect
    EXPECT_TRUE(pending.isPending(SoundEvent::Join));
}

} // namespace
