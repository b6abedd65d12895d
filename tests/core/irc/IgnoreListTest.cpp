/*
 * Tests the ignore rules twice: first IgnoreList::isIgnored over a parameterised table, then
 * MessageContext::dropIfIgnored through a handler harness whose settings hold the list. Entries
 * match whole nicks regardless of case, with no wildcards. The user's own nick and an empty entry
 * are not matched. A dropped message has its display line cleared and the ignored-message sound
 * marked pending.
 */
#include "irc/IgnoreList.h"
#include "irc/MessageContext.h"

#include "HandlerHarness.h"

#include <gtest/gtest.h>

namespace {

struct IgnoreCase {
    // Also used as the generated test name, so it must be unique and made of letters and digits.
    const char* name;
    QList<QByteArray> entries;
    QByteArray nick;
    QByteArray ownNick;
    bool ignored;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const IgnoreCase& c, std::ostream* out) {
    *out << c.name;
}

class IgnoreListMatch : public ::testing::TestWithParam<IgnoreCase> {};

TEST_P(IgnoreListMatch, ComparesWholeNicksWithoutCase) {
    const IgnoreCase& c = GetParam();
    EXPECT_EQ(IgnoreList::isIgnored(c.entries, c.nick, c.ownNick), c.ignored);
}

INSTANTIATE_TEST_SUITE_P(Cases, IgnoreListMatch,
                         ::testing::Values(IgnoreCase{"ExactNick", {"bob"}, "bob", "me", true},
                                           IgnoreCase{"OtherCase", {"bob"}, "BOB", "me", true},
                                           IgnoreCase{"AnyEntry", {"alice", "bob"}, "bob", "me", true},
                                           // Cyrillic letters compare through the code page's upper case.
                                           IgnoreCase{
                                               "CyrillicOtherCase", {"Аня"}, "аня", "me", true},
                                           IgnoreCase{"NoMasks", {"bob*"}, "bobby", "me", false},
                                           IgnoreCase{"LongerNick", {"bob"}, "bobby", "me", false},
                                           IgnoreCase{"OwnNickNeverIgnored", {"me"}, "ME", "Me", false},
                                           IgnoreCase{"EmptyEntryMatchesNobody", {""}, "", "me", false},
                                           IgnoreCase{"EmptyList", {}, "bob", "me", false}),
                         [](const ::testing::TestParamInfo<IgnoreCase>& info) { return std::string(info.param.name); });

TEST(MessageContextTest, IgnoredSenderEmptiesDisplayAndRequestsSound) {
    HandlerHarness harness;
    harness.settings.ignore = {"bob"};
    SoundEventPending& sounds = harness.sounds;
    MessageResult result;
    result.displayLine = "something";
    MessageContext context(harness.handler.services(), result, false);

    // A sender not on the list leaves the display line and sounds alone; "Bob" then matches the
    // entry "bob" although the case differs.
    EXPECT_FALSE(context.dropIfIgnored("alice"));
    EXPECT_EQ(result.displayLine, "something");
    EXPECT_TRUE(sounds.isEmpty());

    EXPECT_TRUE(context.dropIfIgnored("Bob"));
    EXPECT_TRUE(result.displayLine.isEmpty());
    EXPECT_TRUE(sounds.isPending(SoundEvent::IgnoredMessage));
}

} // namespace
