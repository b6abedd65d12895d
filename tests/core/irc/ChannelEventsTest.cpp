// JOIN, NICK, MODE, QUIT, PART, KICK, TOPIC, INVITE and names replies: what
// each shows where, and what it does to tabs and member lists.
#include "HandlerHarness.h"
#include "SignalLog.h"
#include "text/Text.h"

#include <gtest/gtest.h>

namespace {

using Pairs = QList<TMStr>;

// run feeds one line to the handler and returns the window and text pairs it printed.
class ChannelEvents : public ::testing::Test, public HandlerHarness {
protected:
    Pairs run(const QByteArray& line) { return printed(handle(line)); }
};

// One parameterised case: the line, the pairs it must show, and the sound that must then be
// pending.
struct ShownEvent {
    const char* name;
    QByteArray line;
    Pairs shown;
    SoundEvent sound;
};

// Gives gtest the case name in messages instead of a byte dump.
void PrintTo(const ShownEvent& c, std::ostream* out) {
    *out << c.name;
}

class EventTexts : public ChannelEvents, public ::testing::WithParamInterface<ShownEvent> {};

// #a is open with bob, carol and dave; the current target is #a.
TEST_P(EventTexts, ShowTheirLineInTheirWindow) {
    const ShownEvent& c = GetParam();
    openChannel("#a", {"bob", "@carol", "dave"});
    windows.setCurrentTarget("#a");
    EXPECT_EQ(run(c.line), c.shown);
    EXPECT_TRUE(sounds.isPending(c.sound));
}

// A join shows the host after "@", or the whole prefix when there is no "@". A reason is followed
// by \x03, ending any colour it opened. PART takes its channel as a trailing parameter too. A
// server's TOPIC keeps the leading colon of its prefix.
INSTANTIATE_TEST_SUITE_P(
    Lines, EventTexts,
    ::testing::Values(
        ShownEvent{
            "Join", ":eve!e@host.example JOIN :#a", {{"#a", ":06:* eve (host.example) joins #a"}}, SoundEvent::Join},
        ShownEvent{"JoinAddressWithoutAt", ":eve!e JOIN #a", {{"#a", ":06:* eve (eve!e) joins #a"}}, SoundEvent::Join},
        ShownEvent{"Nick", ":bob!b@h NICK :bobby", {{"#a", ":09:* bob is now known as bobby"}}, SoundEvent::Nick},
        ShownEvent{"Mode", ":carol!c@h MODE #a +o bob", {{"#a", ":08:* carol sets mode #a +o bob"}}, SoundEvent::Mode},
        ShownEvent{
            "ServerMode", ":irc.example MODE #a +nt", {{"#a", ":08:* irc.example sets mode #a +nt"}}, SoundEvent::Mode},
        ShownEvent{"Quit",
                   ":bob!b@h QUIT :Client \0034exited",
                   {{"#a", ":12:* bob (h) quits (Client \0034exited\x03)"}},
                   SoundEvent::Quit},
        ShownEvent{"Part",
                   ":bob!b@h PART #a :see you",
                   {{"#a", ":11:* bob (h) parts channel #a (see you\x03)"}},
                   SoundEvent::Part},
        ShownEvent{
            "PartWithoutMessage", ":bob!b@h PART #a", {{"#a", ":11:* bob (h) parts channel #a ()"}}, SoundEvent::Part},
        ShownEvent{"PartChannelAsTrailing",
                   ":bob!b@h PART :#a",
                   {{"#a", ":11:* bob (h) parts channel #a ()"}},
                   SoundEvent::Part},
        ShownEvent{"Kick",
                   ":carol!c@h KICK #a bob :flooding",
                   {{"#a", ":07:* carol kicks bob from channel #a (flooding\x03)"}},
                   SoundEvent::Kick},
        ShownEvent{"KickWithoutReason",
                   ":carol!c@h KICK #a bob",
                   {{"#a", ":07:* carol kicks bob from channel #a"}},
                   SoundEvent::Kick},
        ShownEvent{"Topic",
                   ":carol!c@h TOPIC #a :new topic",
                   {{"#a", ":13:* carol changes #a topic: new topic"}},
                   SoundEvent::Topic},
        ShownEvent{"TopicByServerKeepsColon",
                   ":irc.example TOPIC #a :t",
                   {{"#a", ":13:* :irc.example changes #a topic: t"}},
                   SoundEvent::Topic},
        ShownEvent{
            "Invite", ":carol!c@h INVITE me :#b", {{"#a", ":05:* carol invites me to join #b"}}, SoundEvent::Invite},
        // Nothing after the word: the line as received, in the server window.
        ShownEvent{"EmptyJoin", ":bob!b@h JOIN ", {{"irc.example", ":bob!b@h JOIN "}}, SoundEvent::Join},
        ShownEvent{"EmptyKick", ":bob!b@h KICK ", {{"irc.example", ":bob!b@h KICK "}}, SoundEvent::Kick}),
    [](const ::testing::TestParamInfo<ShownEvent>& info) { return std::string(info.param.name); });

// An event uses the "Text" section only when that has enough entries. Seven cover JOIN (T1) and
// KICK's T6, but KICK's "from channel" is T13 and stays English. TOPIC (T7, T8) falls back whole
// until there are 16; INVITE uses T9 and T10, and the names reply T16.
TEST_F(ChannelEvents, LanguageEntriesReplaceTheWordsWhenTheSectionIsLongEnough) {
    openChannel("#a", {"bob"});
    QList<QByteArray> entries;
    for (int k = 1; k <= 16; ++k)
        entries.append("T" + QByteArray::number(k));
    language.setSection("Text", entries.mid(0, 7));
    EXPECT_EQ(run(":eve!e@h JOIN #a").first().line, ":06:* eve (h) T1 #a");
    EXPECT_EQ(run(":x!x@h TOPIC #a :t").first().line, ":13:* x changes #a topic: t") << "TOPIC needs 8 entries";
    EXPECT_EQ(run(":x!x@h KICK #a eve").first().line, ":07:* x T6 eve from channel #a") << "T13 missing";
    language.setSection("Text", entries);
    EXPECT_EQ(run(":x!x@h TOPIC #a :t").first().line, ":13:* x T7 #a T8 t");
    EXPECT_EQ(run(":x!x@h INVITE me #b").first().line, ":05:* x T9 me T10 #b");
    EXPECT_EQ(run(":irc.example 353 me = #a :bob").first().line, ":17:* T16 #a: bob ");
}

TEST_F(ChannelEvents, OwnJoinOpensAndAddressesTheTab) {
    const Pairs shown = run(":me!m@h JOIN #a");
    ASSERT_EQ(windows.count(), 2);
    EXPECT_EQ(windows.caption(1), "#a");
    EXPECT_EQ(windows.activeIndex(), 1);
    EXPECT_EQ(windows.currentTarget(), "#a");
    EXPECT_EQ(shown, (Pairs{{"#a", ":06:* me (h) joins #a"}}));
    // namesResetPending makes the next 353 replace the list; our own join adds no member.
    EXPECT_TRUE(state.namesResetPending);
    EXPECT_TRUE(members("#a").isEmpty()) << "the names reply lists us, not the join";
    // The join also reaches plugins as one JOIN event for "#a".
    EXPECT_TRUE(plugins.events.size() == 1 && plugins.events[0].command == "JOIN" && plugins.events[0].target == "#a");

    // Holding Shift: the tab comes, the view stays where it is.
    shift = true;
    run(":me!m@h JOIN #b");
    EXPECT_EQ(windows.count(), 3);
    EXPECT_EQ(windows.activeIndex(), 1);
    EXPECT_EQ(windows.currentTarget(), "#a");
}

TEST_F(ChannelEvents, JoinWithoutMultipageModeStaysInTheServerWindow) {
    // With tabbed off, a join opens no tab.
    settings.tabbed = false;
    run(":me!m@h JOIN #a");
    EXPECT_EQ(windows.count(), 1);
    EXPECT_EQ(windows.activeIndex(), 0);
}

// Channel and member match without regard to case: "#A" and the "BOB" rejoin add nothing, and
// "@bob" keeps its status.
TEST_F(ChannelEvents, JoinsListEachMemberOnce) {
    openChannel("#a", {"@bob"});
    run(":carol!c@h JOIN #A");
    run(":carol!c@h JOIN #a");
    run(":BOB!b@h JOIN #a"); // a rejoin after a split that we missed
    EXPECT_EQ(members("#a"), (QList<QByteArray>{"@bob", "carol"}));
}

// With showJoinQuit, join, quit and part lines go to the server window only, without addresses.
TEST_F(ChannelEvents, ShowJoinQuitSendsJoinsAndQuitsToTheServerWindowOnly) {
    settings.showJoinQuit = true;
    settings.showAddress = false;
    openChannel("#a", {"bob"});
    openChannel("#b", {"bob"});
    EXPECT_EQ(run(":eve!e@h JOIN #a"), (Pairs{{"irc.example", ":06:* eve joins #a"}}));
    EXPECT_EQ(run(":bob!b@h QUIT :bye"), (Pairs{{"irc.example", ":12:* bob quits (bye\x03)"}}));
    EXPECT_TRUE(members("#b").isEmpty()) << "the lists still follow";
    EXPECT_EQ(run(":eve!e@h PART #a"), (Pairs{{"irc.example", ":11:* eve parts channel #a ()"}}));
}

// A JOIN, PART or NICK with nothing after the word, or without a prefix, is printed as received in
// the server window and changes no tab or list.
TEST_F(ChannelEvents, JoinPartAndNickWithoutNamesChangeNothing) {
    openChannel("#a", {"bob"});
    const int before = windows.count();
    for (const QByteArray& line : {QByteArray(":bob!b@h JOIN :"), QByteArray("JOIN #x"), QByteArray(":bob!b@h PART :"),
                                   QByteArray(":bob!b@h NICK :"), QByteArray("NICK bobby")}) {
        SCOPED_TRACE(line.toStdString());
        const Pairs shown = run(line);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().window, "irc.example");
    }
    EXPECT_EQ(windows.count(), before);
    EXPECT_EQ(members("#a"), QList<QByteArray>{"bob"});
}

TEST_F(ChannelEvents, NickChangeFollowsTheMemberEverywhere) {
    openChannel("#a", {"@bob", "carol"});
    openChannel("#b", {"+Bob"});
    openChannel("#c", {"carol"});
    windows.createWindow("bob"); // a private conversation
    windows.setCurrentTarget("bob");
    const Pairs shown = run(":bob!b@h NICK :bobby");
    const QByteArray line = ":09:* bob is now known as bobby";
    // The line goes to each channel that lists the nick under any case and to the private tab; #c
    // lacks bob and gets nothing.
    EXPECT_EQ(shown, (Pairs{{"#a", line}, {"#b", line}, {"bobby", line}}));
    EXPECT_EQ(members("#a"), (QList<QByteArray>{"@bobby", "carol"}));
    EXPECT_EQ(members("#b"), QList<QByteArray>{"+bobby"});
    // Index 4 is the private tab, after the server window and #a to #c; it is renamed and stays
    // the current target.
    EXPECT_EQ(windows.caption(4), "bobby");
    EXPECT_EQ(windows.currentTarget(), "bobby");
    EXPECT_EQ(settings.nickname, "me") << "somebody else's nick";

    // Only the server's NICK from our own prefix changes ours.
    run(":me!m@h NICK :me2");
    EXPECT_EQ(settings.nickname, "me2");
}

// The first parameter of 001 becomes our nick, even when shorter than the one asked for; when it
// is missing or "*", the nick stays.
TEST_F(ChannelEvents, WelcomeTakesTheNickTheServerRegistered) {
    settings.nickname = "averyveryverylongnick";
    run(":irc.example 001 averyveryvery :Welcome");
    EXPECT_EQ(settings.nickname, "averyveryvery");
    run(":irc.example 001 :Welcome");
    run(":irc.example 001 * :Welcome");
    EXPECT_EQ(settings.nickname, "averyveryvery") << "no nick in the reply";
}

struct ModeCase {
    const char* name;
    QByteArray isupport; // a 005 reply's tokens, or empty
    QList<QByteArray> modes;
    QList<QByteArray> members;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeChanges : public ChannelEvents, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeChanges, SetAndClearMemberStatuses) {
    const ModeCase& c = GetParam();
    // A 005 reply goes first so the mode letters it defines apply to the changes.
    if (!c.isupport.isEmpty())
        run(":irc.example 005 me " + c.isupport + " :are supported by this server");
    openChannel("#a", {"bob", "carol", "dave"});
    for (const QByteArray& mode : c.modes)
        run(":srv!s@h MODE #a " + mode);
    EXPECT_EQ(members("#a"), c.members);
}

// Mode letters take parameters in order: status letters apply to a member, list and key letters
// take one, and "l" takes one only when set. Extra letters without a parameter do nothing. Members
// sort by status and then by name. PREFIX and CHANMODES from 005 replace the letters; a PREFIX
// whose letters and signs differ in count keeps the classic ones.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeChanges,
    ::testing::Values(ModeCase{"OpAndVoice", {}, {"+ov bob carol"}, {"@bob", "+carol", "dave"}},
                      ModeCase{"DeopKeepsVoice", {}, {"+ov bob bob", "-o bob"}, {"+bob", "carol", "dave"}},
                      ModeCase{"DeopWithoutVoice", {}, {"+o bob", "-o bob"}, {"bob", "carol", "dave"}},
                      ModeCase{"MixedSigns", {}, {"+oh bob carol", "+o-h dave carol"}, {"@bob", "@dave", "carol"}},
                      ModeCase{"LimitTakesNoMember", {}, {"+l 10"}, {"bob", "carol", "dave"}},
                      ModeCase{"FlagsWithoutParameters", {}, {"+nt"}, {"bob", "carol", "dave"}},
                      // Letters with parameters of their own do not shift the pairing.
                      ModeCase{"LimitThenOp", {}, {"+lo 10 bob"}, {"@bob", "carol", "dave"}},
                      ModeCase{"FlagThenOp", {}, {"+to bob"}, {"@bob", "carol", "dave"}},
                      ModeCase{"BanThenVoice", {}, {"+bv *!*@x carol"}, {"+carol", "bob", "dave"}},
                      ModeCase{"KeyRemovedThenOp", {}, {"-k+o secret dave"}, {"@dave", "bob", "carol"}},
                      ModeCase{"UnsetLimitTakesNoParameter", {}, {"-l+o bob"}, {"@bob", "carol", "dave"}},
                      ModeCase{"TrailingParameterWithColon", {}, {"+o :bob"}, {"@bob", "carol", "dave"}},
                      ModeCase{"MoreLettersThanParameters", {}, {"+oo bob"}, {"@bob", "carol", "dave"}},
                      ModeCase{"UnknownMember", {}, {"+o zed"}, {"bob", "carol", "dave"}},
                      ModeCase{"ServerStatuses",
                               "PREFIX=(qaohv)~&@%+ CHANMODES=beI,kf,lj,psmntirRcOAQKVCuzNSMTGZ",
                               {"+qa bob carol", "+j 3:5", "+v dave"},
                               {"~bob", "&carol", "+dave"}},
                      ModeCase{"ServerPrefixWithoutHalfOp", "PREFIX=(ov)@+", {"+h bob"}, {"bob", "carol", "dave"}},
                      ModeCase{"ServerChanmodeWithParameter",
                               "CHANMODES=beI,kf,l,imnpst",
                               {"+fo #b:5 bob"},
                               {"@bob", "carol", "dave"}},
                      ModeCase{"BrokenPrefixKeepsClassic", "PREFIX=(ov)@", {"+o bob"}, {"@bob", "carol", "dave"}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Without tabbed mode, MODE changes no list; a mode on a nick, not a channel, shows in the current
// target's window.
TEST_F(ChannelEvents, ModeNeedsMultipageModeAndAChannelTarget) {
    openChannel("#a", {"bob"});
    settings.tabbed = false;
    run(":srv!s@h MODE #a +o bob");
    EXPECT_EQ(members("#a"), QList<QByteArray>{"bob"});
    settings.tabbed = true;
    // A user mode goes to the current conversation.
    windows.setCurrentTarget("#a");
    EXPECT_EQ(run(":me!m@h MODE me :+i"), (Pairs{{"#a", ":08:* me sets mode me :+i"}}));
}

// A quit shows in every channel and private tab that holds the nick under any case; for an unknown
// nick it shows once, in the current target.
TEST_F(ChannelEvents, QuitIsShownWhereTheMemberWas) {
    openChannel("#a", {"bob", "carol"});
    openChannel("#b", {"@BOB"});
    openChannel("#c", {"carol"});
    windows.createWindow("Bob");
    const QByteArray line = ":12:* bob (h) quits (bye\x03)";
    EXPECT_EQ(run(":bob!b@h QUIT :bye"), (Pairs{{"#a", line}, {"#b", line}, {"Bob", line}}));
    EXPECT_EQ(members("#a"), QList<QByteArray>{"carol"});
    EXPECT_TRUE(members("#b").isEmpty());

    // Somebody we share nothing with: one line, where the user is.
    windows.setCurrentTarget("#c");
    EXPECT_EQ(run(":zed!z@h QUIT :x"), (Pairs{{"#c", ":12:* zed (h) quits (x\x03)"}}));
}

// Our own PART matches the tab without regard to case and closes it; the line goes to the server
// window, the tab before becomes active and is marked read.
TEST_F(ChannelEvents, OwnPartClosesTheTabAndAddressesTheOneBefore) {
    openChannel("#a");
    openChannel("#b", {"bob"});
    openChannel("#c");
    windows.setActiveIndex(2);
    const Pairs shown = run(":me!m@h PART #B :bye");
    EXPECT_EQ(shown, (Pairs{{"irc.example", ":11:* me (h) parts channel #B (bye\x03)"}}));
    ASSERT_EQ(windows.count(), 3);
    EXPECT_EQ(windows.findWindow("#b"), -1);
    EXPECT_EQ(windows.activeIndex(), 1);
    EXPECT_EQ(windows.currentTarget(), "#a");
    EXPECT_EQ(windows.window(1)->tabMark(), TabMarkRead);

    // Somebody else's part only leaves the list.
    openChannel("#d", {"bob", "carol"});
    run(":bob!b@h PART #d");
    EXPECT_EQ(members("#d"), QList<QByteArray>{"carol"});
}

// With the server window named like a channel, our own PART or KICK leaves index 0 open and sends
// nothing.
TEST_F(ChannelEvents, OwnPartOrKickNeverClosesTheServerWindow) {
    settings.servers = {"#trap:6667"};
    windows.renameWindow(0, "#trap");
    run(":me!m@h PART #trap");
    run(":op!o@h KICK #trap me :bye");
    ASSERT_GE(windows.count(), 1);
    EXPECT_EQ(windows.caption(0), "#trap");
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ChannelEvents, KickRemovesTheVictim) {
    openChannel("#a", {"bob", "+carol"});
    run(":bob!b@h KICK #a carol");
    EXPECT_EQ(members("#a"), QList<QByteArray>{"bob"});
    EXPECT_EQ(plugins.events.last().nick, "bob");
    EXPECT_EQ(plugins.events.last().message, "#a carol");
}

// Kicks come every 5 s, at 5 to 25 s; only the first three send a JOIN. At 85 s, 80 s after the
// first rejoin, a rejoin is allowed again.
TEST_F(ChannelEvents, OwnKickClosesTheTabAndRejoinsAtMostThreeTimesAMinute) {
    settings.rejoin = true;
    for (int attempt = 0; attempt < 5; ++attempt) {
        openChannel("#a");
        clock = clock.addSecs(5);
        const Pairs shown = run(":bot!b@h KICK #a me :go away");
        EXPECT_EQ(shown, (Pairs{{"irc.example", ":07:* bot kicks me from channel #a (go away\x03)"}}));
        EXPECT_EQ(windows.findWindow("#a"), -1);
    }
    EXPECT_EQ(sent, (QList<QByteArray>{"JOIN #a", "JOIN #a", "JOIN #a"}));

    // A minute after the first rejoin there is room again.
    clock = clock.addSecs(60);
    openChannel("#a");
    run(":bot!b@h KICK #a me");
    EXPECT_EQ(sent.size(), 4);
}

// A kick from "#a" leaves the "#A" tab open and sends no rejoin.
TEST_F(ChannelEvents, OwnKickFromATabOfOtherCaseLeavesItOpen) {
    settings.rejoin = true;
    openChannel("#A");
    run(":bot!b@h KICK #a me");
    EXPECT_EQ(windows.findWindow("#A"), 1);
    EXPECT_TRUE(sent.isEmpty());
}

// TOPIC shows in its channel's window; INVITE shows in the current target.
TEST_F(ChannelEvents, TopicAndInviteWindows) {
    windows.setCurrentTarget("#x");
    EXPECT_EQ(run(":c!c@h TOPIC #a :t").first().window, "#a");
    EXPECT_EQ(run(":c!c@h INVITE me :#b").first().window, "#x");
    EXPECT_EQ(windows.count(), 1) << "an invitation joins nothing";
    EXPECT_TRUE(sent.isEmpty());
}

// 353 replies add to the list quietly, and the 366 prints nothing but emits changed once. The
// order is "@", "%", "+", then plain. A later batch starts empty, and names for a channel without
// a tab are only printed.
TEST_F(ChannelEvents, NamesRepliesFillOneListPerBatch) {
    openChannel("#a", {"stale"});
    NickList* list = windows.window(1)->nickList();
    SignalLog changed(list, &NickList::changed);

    EXPECT_EQ(run(":irc.example 353 me = #a :@op +voice"), (Pairs{{"irc.example", ":17:* Users on #a: @op +voice "}}));
    run(":irc.example 353 me = #a :plain %half");
    EXPECT_EQ(changed.count(), 0) << "nothing is announced before the batch ends";
    EXPECT_TRUE(run(":irc.example 366 me #a :End of /NAMES list.").isEmpty());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(members("#a"), (QList<QByteArray>{"@op", "%half", "+voice", "plain"}));

    // The next batch starts from an empty list.
    run(":irc.example 353 me @ #a :newcomer");
    run(":irc.example 366 me #a :End");
    EXPECT_EQ(members("#a"), QList<QByteArray>{"newcomer"});

    // Names of a channel without a tab are only shown.
    EXPECT_EQ(run(":irc.example 353 me * #zz :a b").size(), 1);
}

// A 353 for another channel closes the open batch of #a and emits its changed signal.
TEST_F(ChannelEvents, ANamesBatchWithoutItsEndIsClosedByTheNextChannel) {
    openChannel("#a");
    openChannel("#b");
    NickList* a = windows.window(1)->nickList();
    SignalLog changed(a, &NickList::changed);
    run(":irc.example 353 me = #a :x y");
    run(":irc.example 353 me = #b :z");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(members("#a"), (QList<QByteArray>{"x", "y"}));
    run(":irc.example 366 me #b :End");
    EXPECT_EQ(members("#b"), QList<QByteArray>{"z"});
}

} // namespace

namespace {

// Names beyond ASCII under the case mapping the server announced.
class CaseMappedNames : public ChannelEvents {
protected:
    // Resets the server's announced support so a case mapping does not carry over into other
    // tests.
    void TearDown() override { support.reset(); }
};

TEST_F(CaseMappedNames, MembersAndTabsOfNonAsciiNamesFollowTheServersMapping) {
    // No CASEMAPPING: rfc1459, where letters beyond ASCII fold too.
    openChannel("#Чат", {"Ωμέγα", "bob{}"});
    // Under rfc1459, both the Greek capitals and "[]" against "{}" fold, so both parts find their
    // member.
    run(":ΩΜΈΓΑ!u@h PART #ЧАТ :bye");
    run(":BOB[]!u@h PART #чат :bye");
    EXPECT_EQ(members("#Чат"), QList<QByteArray>{}) << "both found under another spelling";
    EXPECT_EQ(windows.findWindow("#ЧАТ"), windows.findWindow("#Чат"));

    // CASEMAPPING=ascii: only A..Z fold; other letters are other names.
    run(":irc.example 005 me CASEMAPPING=ascii :are supported by this server");
    openChannel("#ascii", {"Ωμέγα", "bob{}"});
    run(":ΩΜΈΓΑ!u@h PART #ascii :bye");
    run(":BOB[]!u@h PART #ascii :bye");
    // Under ascii, neither the Greek capitals nor "[]" match; "BOB{}" does.
    EXPECT_EQ(members("#ascii"), (QList<QByteArray>{"bob{}", "Ωμέγα"}));
    run(":BOB{}!u@h PART #ASCII :bye");
    EXPECT_EQ(members("#ascii"), QList<QByteArray>{"Ωμέγα"});
    EXPECT_EQ(windows.findWindow("#чат"), -1) << "Cyrillic does not fold under ascii";

    // A new connection forgets what the last server said.
    support.reset();
    EXPECT_EQ(Text::caseMapping(), Text::CaseMapping::Rfc1459);
}

// A status prefix sorts first, then names by code point without case: Latin before Greek before
// Cyrillic.
TEST_F(CaseMappedNames, NamesSortByCodePointWithoutRegardToCase) {
    openChannel("#s", {"боря", "Аня", "zed", "Ωμέγα", "@Ёж", "ann"});
    EXPECT_EQ(members("#s"), (QList<QByteArray>{"@Ёж", "ann", "zed", "Ωμέγα", "Аня", "боря"}));
}

} // namespace
