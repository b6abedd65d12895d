// The pace of outgoing lines on a real socket: the budget, the queue, and
// the automatic answers that may be dropped.
#include "irc/FloodGate.h"

#include "ConnectionSession.h"

namespace {

TEST(OutgoingFlood, FloodProtectionQueuesBeyondTheBudgetAndPassesPongAndQuit) {
    qint64 now = 0;
    Session s(true, [&] { return now; }); // NICK and USER took two of five

    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(s.connection.SendLine("PRIVMSG #a :" + QByteArray::number(i)));
    EXPECT_TRUE(s.connection.SendLine("PONG :tok"));
    ASSERT_TRUE(s.server.waitForLines(4));
    spinEventLoop(50);
    EXPECT_EQ(s.server.receivedLines(),
              (QList<QByteArray>{"PRIVMSG #a :1", "PRIVMSG #a :2", "PRIVMSG #a :3", "PONG :tok"}));
    EXPECT_EQ(s.connection.queuedLineCount(), 3);

    // A CTCP answer never waits behind the queue: it is dropped.
    EXPECT_FALSE(s.connection.sendAutomaticReply("NOTICE bob :\x01VERSION x\x01"));

    now += FloodGate::kRefillMs;
    s.connection.drainQueue();
    ASSERT_TRUE(s.server.waitForLines(5));
    EXPECT_EQ(s.server.receivedLines().last(), "PRIVMSG #a :4");
    EXPECT_EQ(s.connection.queuedLineCount(), 2);

    EXPECT_TRUE(s.connection.SendLine("QUIT :bye"));
    ASSERT_TRUE(s.server.waitForLines(6));
    EXPECT_EQ(s.server.receivedLines().last(), "QUIT :bye") << "the goodbye does not queue";

    // The queue belongs to the session.
    s.connection.connectOrDisconnect();
    EXPECT_EQ(s.connection.queuedLineCount(), 0);
}

TEST(OutgoingFlood, AutomaticRepliesAreLimitedAndUserLinesNeverDropped) {
    qint64 now = 0;
    Session s(true, [&] { return now; });

    int sentReplies = 0;
    for (int i = 0; i < 10; ++i) {
        now += 500; // ten requests within five seconds
        sentReplies += s.connection.sendAutomaticReply("NOTICE bob :\x01PING " + QByteArray::number(i) + "\x01");
    }
    EXPECT_EQ(sentReplies, FloodGate::kReplyLimit);

    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(s.connection.SendLine("PRIVMSG #a :" + QByteArray::number(i)));
    for (int round = 0; round < 40 && s.connection.queuedLineCount() > 0; ++round) {
        now += FloodGate::kRefillMs;
        s.connection.drainQueue();
    }
    ASSERT_TRUE(s.server.waitForLines(FloodGate::kReplyLimit + 40));
    EXPECT_EQ(s.server.receivedLines().last(), "PRIVMSG #a :39");
}

TEST(OutgoingFlood, WithoutFloodProtectionEverythingGoesAtOnce) {
    Session s(false);
    s.settings.floodProtection = false;
    s.connection.connectOrDisconnect();
    ASSERT_TRUE(waitFor([&] { return s.recorder.connectedCount == 1; }));
    for (int i = 0; i < 20; ++i)
        s.connection.SendLine("PRIVMSG #a :" + QByteArray::number(i));
    EXPECT_EQ(s.connection.queuedLineCount(), 0);
    ASSERT_TRUE(s.server.waitForLines(22));
}

} // namespace
