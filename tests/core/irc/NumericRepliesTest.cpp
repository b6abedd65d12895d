// Numeric replies with handling of their own: registration and refused
// nicks, topics, the address ban, and the channel list.
#include "HandlerHarness.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Pairs = QList<TMStr>;

// The tests read back the harness's recorded output (sent, executed, registrations,
// listInProgress, channelList) after feeding raw server lines.
class NumericReplies : public ::testing::Test, public HandlerHarness {
protected:
    // Feeds one raw server line to the handler and returns what it printed as pairs of window name
    // and formatted line, so a test compares the whole output at once.
    Pairs run(const QByteArray& line) { return printed(handle(line)); }
};

TEST_F(NumericReplies, RegistrationCompletesOnceAtTheFirstWelcomeEvenAfterARefusedNick) {
    // Exactly 30 characters, so the retry below has to be cut to fit.
    settings.nickname = "averyveryveryveryverylongnick1";
    run(":irc.example 433 * averyveryveryveryverylongnick1 :Nickname is already in use");
    EXPECT_TRUE(state.nickRejectedAtLogin);
    EXPECT_EQ(registrations, 0);
    ASSERT_EQ(sent.size(), 1);
    // Worked: wrapping the refused nick in brackets gives 32 characters, and the cut to 30 drops
    // the trailing "1]"; the same text becomes the saved nickname.
    EXPECT_EQ(sent.first(), "NICK [averyveryveryveryverylongnick") << "cut to 30 characters";
    EXPECT_EQ(settings.nickname, "[averyveryveryveryverylongnick");

    run(":irc.example 001 [averyveryveryveryverylongnick :Welcome");
    run(":irc.example 002 [averyveryveryveryverylongnick :Your host");
    // Registration is counted at 001 only; the 002 after it does not count again.
    EXPECT_EQ(registrations, 1);

    // After registration a refusal is only shown; the server's nick stays ours.
    sent.clear();
    // Once registered, a refusal goes to the server window as an ordinary reply, and no new NICK
    // is sent.
    EXPECT_EQ(run(":irc.example 433 [averyveryveryveryverylongnick taken :Nickname is already in use"),
              (Pairs{{"irc.example", ":18:taken :Nickname is already in use"}}));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(settings.nickname, "[averyveryveryveryverylongnick");
}

TEST_F(NumericReplies, RefusedNicksAreRetriedAFewTimes) {
    // Codes 433, 432 and 437 all count toward the same retry limit.
    for (const char* code : {"433", "432", "437", "433", "433"})
        run(QByteArray(":irc.example ") + code + " * x :refused");
    // Each retry wraps the last nick in one more pair of brackets; after three tries, the fourth
    // and fifth refusals send nothing.
    EXPECT_EQ(sent, (QList<QByteArray>{"NICK [me]", "NICK [[me]]", "NICK [[[me]]]"}));
    EXPECT_EQ(registrations, 0);
}

TEST_F(NumericReplies, OnlyTheWelcomeRegistersAndNickRefusalsBeforeItAreAnswered) {
    // A server that asks us to wait (020) before it welcomes us.
    run(":irc.example 020 * :Please wait while we process your connection.");
    EXPECT_EQ(registrations, 0);
    // No 001 has come yet, so this refusal still counts as one at login and is answered with a new
    // nick.
    run(":irc.example 433 * me :Nickname is already in use");
    EXPECT_EQ(sent, QList<QByteArray>{"NICK [me]"});
    EXPECT_TRUE(state.nickRejectedAtLogin);
    run(":irc.example 001 [me] :Welcome");
    EXPECT_EQ(registrations, 1);
}

TEST_F(NumericReplies, TheUserIsToldWhenEveryNickWasRefused) {
    Pairs last;
    for (int i = 0; i < 5; ++i)
        last = run(":irc.example 433 * x :Nickname is already in use");
    // Of five refusals, three are answered with retries and the fourth tells the user; the fifth,
    // checked next, repeats no hint.
    EXPECT_EQ(sent.size(), 3);
    EXPECT_FALSE(last.first().line.contains("/NICK")) << "said once";
    sent.clear();
    settings.nickname = "me";
    // Resetting the connection restarts the count, so after three more refusals the fourth again
    // ends with the /NICK hint.
    state.resetConnection();
    for (int i = 0; i < 3; ++i)
        run(":irc.example 433 * x :in use");
    EXPECT_TRUE(run(":irc.example 433 * x :in use").first().line.endsWith("choose another with /NICK"));
}

TEST_F(NumericReplies, NickServIsToldByMessageWhenTheServerLacksTheCommand) {
    settings.pass = "s3cret";
    settings.nickServerPass = true;
    // With a password and the NickServ option set, a 421 for NICKSERV sends the password by
    // PRIVMSG instead, and a repeated 421 does not send it again.
    run(":irc.example 421 me NICKSERV :Unknown command");
    run(":irc.example 421 me NICKSERV :Unknown command");
    EXPECT_EQ(sent, QList<QByteArray>{"PRIVMSG NickServ :IDENTIFY s3cret"}) << "once";
    sent.clear();
    run(":irc.example 421 me FOO :Unknown command");
    settings.nickServerPass = false;
    state.resetConnection();
    run(":irc.example 421 me NICKSERV :Unknown command");
    EXPECT_TRUE(sent.isEmpty()) << "another command, or no NickServ password";
}

TEST_F(NumericReplies, TopicsGoToTheirChannel) {
    openChannel("#a");
    windows.createWindow("#b");
    // Makes #b active; a topic for a channel without a window of its own lands there.
    windows.setActiveIndex(2);
    EXPECT_EQ(run(":irc.example 332 me #a :the \x02topic"), (Pairs{{"#a", ":13:* Topic #a: the \x02topic"}}));
    EXPECT_EQ(run(":irc.example 332 me #elsewhere :t"), (Pairs{{"#b", ":13:* Topic #elsewhere: t"}}));
    // An empty topic is not shown as a topic but falls through to the plain reply in the server
    // window.
    EXPECT_EQ(run(":irc.example 332 me #a :"), (Pairs{{"irc.example", ":17:#a :"}})) << "no topic: an ordinary reply";

    // Time 0 in local time, as the locale's short date followed by HH:mm:ss.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(0).toLocalTime();
    const QByteArray local =
        (QLocale().toString(when.date(), QLocale::ShortFormat) + ' ' + when.time().toString("HH:mm:ss")).toLatin1();
    EXPECT_EQ(run(":irc.example 333 me #a bob!b@h 0"), (Pairs{{"#a", ":13:* Set by bob!b@h (" + local + ")"}}));
    EXPECT_EQ(run(":irc.example 333 me #a bob soon"), (Pairs{{"irc.example", ":17:#a bob soon"}}))
        << "a time that is no number";
}

TEST_F(NumericReplies, NoSuchNickIsShownWhereTheUserIs) {
    windows.createWindow("bob");
    windows.setActiveIndex(1);
    EXPECT_EQ(run(":irc.example 401 me bob :No such nick"), (Pairs{{"bob", ":18:bob :No such nick"}}));
}

TEST_F(NumericReplies, TheWhoisReplyCompletesAnAddressBan) {
    state.banByAddressPending = true;
    state.banNick = "Bob";
    state.banChannel = "#a";
    state.banAlsoKick = true;
    // Only the 311 for the awaited nick completes the ban, matched regardless of case, Bob against
    // bob.
    run(":irc.example 311 me carol c host.x * :Carol");
    EXPECT_TRUE(executed.isEmpty()) << "somebody else's reply";
    run(":irc.example 311 me bob b host.example * :Bob");
    // The mask comes from the host alone, and the kick follows because banAlsoKick is set.
    EXPECT_EQ(executed, (QList<QByteArray>{"/MODE #a +b *!*@host.example", "/KICK #a Bob"}));
    EXPECT_FALSE(state.banByAddressPending);

    state.banByAddressPending = true;
    run(":irc.example 401 me bob :No such nick");
    EXPECT_FALSE(state.banByAddressPending) << "nobody to ban: the wait ends";
}

TEST_F(NumericReplies, ChannelListFillsItsTabInBatches) {
    int inserted = 0;
    QObject::connect(&channelList, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    // 321 prints nothing; it opens the list tab, makes it active, marks it loading and reports the
    // list as in progress.
    EXPECT_TRUE(run(":irc.example 321 me Channel :Users Name").isEmpty());
    const int tab = windows.findWindow(windows.channelListCaption());
    ASSERT_GT(tab, 0);
    EXPECT_EQ(windows.activeIndex(), tab);
    EXPECT_EQ(windows.window(tab)->tabMark(), TabMarkListLoading);
    EXPECT_EQ(listInProgress, QList<bool>{true});

    for (int i = 0; i < 500; ++i)
        EXPECT_TRUE(run(":irc.example 322 me #c" + QByteArray::number(i) +
                        " 7 :\x03"
                        "4red topic")
                        .isEmpty());
    // Worked count: 500 numbered rows plus #lonely, #odd and #cr make 503; the bare 322 adds none.
    run(":irc.example 322 me #lonely");
    run(":irc.example 322 me #odd many :x");
    run(":irc.example 322 me"); // nothing after the target: no row named after us
    run(":irc.example 322 me #cr 3 :one\rtwo");
    EXPECT_EQ(channelList.rowCount(), 0) << "rows wait for the turn of the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(channelList.rowCount(), 503);
    // Row 502 is #cr, the last row added.
    EXPECT_EQ(channelList.row(502).topic, "one two") << "a bare CR would break the saved list";
    EXPECT_EQ(inserted, 1) << "one insertion for the batch";
    EXPECT_EQ(channelList.row(0).topic, "\x03"
                                        "4red topic");
    // Row 500 is #lonely, which had no count, so its users text is empty.
    EXPECT_EQ(channelList.row(500).users, "");
    EXPECT_EQ(channelList.row(501).userCount(), -1) << "a count that is no number sorts as -1";

    run(":irc.example 323 me :End of /LIST");
    EXPECT_EQ(windows.window(tab)->tabMark(), TabMarkListComplete);
    EXPECT_EQ(listInProgress, (QList<bool>{true, false}));

    // A new list empties the tab first and forgets how the old one was sorted.
    for (const ChannelListModel::Column column :
         {ChannelListModel::ChannelColumn, ChannelListModel::UsersColumn, ChannelListModel::TopicColumn})
        channelList.chooseSort(column);
    run(":irc.example 321 me Channel :Users Name");
    EXPECT_EQ(channelList.rowCount(), 0);
    for (const ChannelListModel::Column column :
         {ChannelListModel::ChannelColumn, ChannelListModel::UsersColumn, ChannelListModel::TopicColumn})
        EXPECT_FALSE(channelList.isSortMarked(column)) << column;
    // The list tab is reused, so the server window and that tab are still the only two.
    EXPECT_EQ(windows.count(), 2);
}

TEST_F(NumericReplies, ChannelListRowsWithoutTheirTabAreDropped) {
    // With no 321 before it there is no tab to fill, so the row is dropped and no tab is opened.
    run(":irc.example 322 me #c 7 :t");
    QCoreApplication::processEvents();
    EXPECT_EQ(channelList.rowCount(), 0);
    EXPECT_EQ(windows.count(), 1);
}

TEST_F(NumericReplies, WithoutMultipageModeTheListIsText) {
    settings.tabbed = false;
    const Pairs start = run(":irc.example 321 me Channel :Users Name");
    ASSERT_EQ(start.size(), 1);
    EXPECT_TRUE(start.first().line.startsWith(":17:* Channel list (point to the channel name"));
    EXPECT_EQ(run(":irc.example 322 me #a 12 :a topic"), (Pairs{{"irc.example", ":17:* #a (12) - a topic"}}));
    // A row without a topic prints only the channel name and a space, and no count.
    EXPECT_EQ(run(":irc.example 322 me #b 3"), (Pairs{{"irc.example", ":17:* #b "}}));
    EXPECT_EQ(run(":irc.example 323 me :End"), (Pairs{{"irc.example", ":17:* End of channel list"}}));
    EXPECT_EQ(listInProgress, (QList<bool>{true, false}));
    EXPECT_EQ(windows.count(), 1);
}

} // namespace
