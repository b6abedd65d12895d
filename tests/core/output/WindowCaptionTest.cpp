#include "output/WindowCaption.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowCaption, FollowsTheActiveTabAndTheTarget) {
    struct Case {
        const char* name;
        WindowKind kind;
        QByteArray target;
        QByteArray expected;
    };
    const Case cases[] = {
        {"channel", WindowKind::ChannelWindow, "#chat", "#chat (42) - Quorvel v4.05 [bob@irc.example:6667]"},
        {"private", WindowKind::PrivateWindow, "alice", "alice - Quorvel v4.05 [bob@irc.example:6667]"},
        // The target typed on the server tab is not a channel's.
        {"server tab with a channel target", WindowKind::ServerWindow, "#chat",
         "#chat - Quorvel v4.05 [bob@irc.example:6667]"},
        {"no target", WindowKind::ChannelWindow, "", "Quorvel v4.05"},
        {"channel list, whatever the target", WindowKind::ChannelListWindow, "#chat",
         "Quorvel v4.05 [1234@irc.example:6667]"},
        // A nick from the server may carry control characters; no title shows them.
        {"control characters dropped", WindowKind::PrivateWindow, "ev\x01il\r\n\x1b[2J\x7f",
         "evil[2J - Quorvel v4.05 [bob@irc.example:6667]"},
        {"nothing printable left", WindowKind::PrivateWindow, "\x02\x03", "Quorvel v4.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowCaption::Facts facts;
        facts.activeKind = c.kind;
        facts.currentTarget = c.target;
        facts.nickCount = 42;
        facts.channelCount = 1234;
        facts.nickname = "bob";
        facts.serverEntry = "irc.example:6667";
        EXPECT_EQ(WindowCaption::caption(facts), c.expected);
    }
}

} // namespace
