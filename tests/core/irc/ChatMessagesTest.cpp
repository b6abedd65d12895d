// PRIVMSG and NOTICE: messages, actions, CTCP requests and replies, the
// echo of the user's own lines, and DCC messages.
#include "HandlerHarness.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Pairs = QList<TMStr>;

// The fixture joins gtest to HandlerHarness, whose members (settings, sounds, plugins, sent,
// clock, state, dcc, windows) tests set and read directly; gtest builds a fresh fixture for each
// test, so nothing carries over between them.
class ChatMessages : public ::testing::Test, public HandlerHarness {
protected:
    // Feeds one raw line to handle and turns its result into (window, line) pairs with printed, so
    // a whole display check fits in one EXPECT_EQ.
    Pairs run(const QByteArray& line) { return printed(handle(line)); }
    // Lists pending sounds in enum order, not the order they were raised, because it walks the
    // values 0 to SoundEventCount; expected lists must follow that order.
    QList<SoundEvent> pendingSounds() const {
        QList<SoundEvent> out;
        for (int i = 0; i < SoundEventCount; ++i)
            if (sounds.isPending(SoundEvent(i)))
                out.append(SoundEvent(i));
        return out;
    }
};

TEST_F(ChatMessages, ChannelMessage) {
    openChannel("#a", {"bob"});
    // The bold byte \x02 passes unchanged into both the displayed line and the plug-in event's
    // message.
    EXPECT_EQ(run(":bob!b@h PRIVMSG #a :hello \x02there"), (Pairs{{"#a", ":02:[#a] <bob> hello \x02there"}}));
    EXPECT_EQ(pendingSounds(), (QList<SoundEvent>{SoundEvent::ChannelMessage, SoundEvent::WindowFlashing}));
    ASSERT_EQ(plugins.events.size(), 1);
    const PluginEvent& event = plugins.events.first();
    EXPECT_EQ(event.message, "hello \x02there");
    EXPECT_EQ(event.target, "#a");
    EXPECT_EQ(event.prefix, "bob!b@h");
    EXPECT_EQ(event.command, "PRIVMSG");
    EXPECT_EQ(event.ownNick, "me");
    EXPECT_EQ(event.nick, "bob");
    // An ordinary message sends nothing back.
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ChatMessages, HighlightedPrivateMessageGoesToTheSendersWindow) {
    settings.highlight = {"me"};
    settings.highlightType = 0;
    // "ME" between colour codes still matches the highlight word "me", so case is ignored; the
    // line goes to the sender's window "bob" with colour 14 instead of 02.
    EXPECT_EQ(run(":bob!b@h PRIVMSG me :hey \0034ME\x03 look"),
              (Pairs{{"bob", ":14:[me] <bob> hey \0034ME\x03 look"}}));
    EXPECT_EQ(pendingSounds(),
              (QList<SoundEvent>{SoundEvent::PrivateMessage, SoundEvent::Highlight, SoundEvent::WindowFlashing}));
}

TEST_F(ChatMessages, MessageFromTheServerHasNoNickPart) {
    // A line with no prefix shows no "<nick>" part.
    EXPECT_EQ(run("PRIVMSG #a :hi"), (Pairs{{"#a", ":02:[#a] hi"}}));
    // A PRIVMSG with nothing after the command is printed as it came, in the server window
    // "irc.example".
    EXPECT_EQ(run(":bob!b@h PRIVMSG "), (Pairs{{"irc.example", ":bob!b@h PRIVMSG "}}));
}

TEST_F(ChatMessages, Actions) {
    EXPECT_EQ(run(":bob!b@h PRIVMSG #chan :\001ACTION waves\x01"), (Pairs{{"#chan", ":03:* bob waves"}}));
    // The lower-case "action" is an action too; a private one lands in the sender's window.
    EXPECT_EQ(run(":bob!b@h PRIVMSG me :\001action waves at you\x01"), (Pairs{{"bob", ":03:* bob waves at you"}}));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ChatMessages, IgnoredSendersAreHiddenButTheirCtcpIsAnswered) {
    // "BOB" hides "bob", so the ignore list does not compare case.
    settings.ignore = {"BOB"};
    EXPECT_TRUE(run(":bob!b@h PRIVMSG #a :spam").isEmpty());
    EXPECT_TRUE(run(":bob!b@h NOTICE me :spam").isEmpty());
    // An ignored line raises only the IgnoredMessage sound.
    EXPECT_EQ(pendingSounds(), QList<SoundEvent>{SoundEvent::IgnoredMessage});
    EXPECT_TRUE(plugins.events.isEmpty());
    run(":bob!b@h PRIVMSG me :\x01PING 1\x01");
    // The ignored sender's PING is still answered, word for word.
    EXPECT_EQ(sent, QList<QByteArray>{"NOTICE bob :\x01PING 1\x01"});
}

TEST_F(ChatMessages, CtcpRequestsAndTheirAnswers) {
    windows.setCurrentTarget("#a");
    // A CTCP request is shown in the current target's window with colour 04.
    EXPECT_EQ(run(":bob!b@h PRIVMSG me :\x01VERSION\x01"), (Pairs{{"#a", ":04:* bob CTCP VERSION"}}));
    EXPECT_EQ(run(":bob!b@h PRIVMSG me :\001FINGER\x01").first().line, ":04:* bob CTCP FINGER");
    clock = clock.addSecs(5);
    run(":bob!b@h PRIVMSG me :\001finger\x01");
    clock = clock.addSecs(5);
    run(":bob!b@h PRIVMSG me :\x01TIME\x01");
    run(":bob!b@h PRIVMSG me :\001CLIENTINFO\x01");
    run(":bob!b@h PRIVMSG me :\x01PING 123\x01");
    run(":bob!b@h PRIVMSG me :\x01PING\x01");
    // Five answers: VERSION, FINGER, TIME and both PINGs. The lower-case finger and the CLIENTINFO
    // in the same second as TIME get none.
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[0], "NOTICE bob :\x01VERSION Quorvel v4.05\x01");
    EXPECT_EQ(sent[1], "NOTICE bob :\001FINGER Don't finger me!\x01");
    EXPECT_TRUE(sent[2].startsWith("NOTICE bob :\x01TIME ")) << sent[2].constData();
    EXPECT_TRUE(sent[2].endsWith("\x01"));
    EXPECT_TRUE(sent[2].contains("03:04")) << "the local time of the clock";
    EXPECT_EQ(sent[3], "NOTICE bob :\x01PING 123\x01") << "PING is answered however recent the last request";
    // A PING with no argument is answered with "PING " and a trailing blank.
    EXPECT_EQ(sent[4], "NOTICE bob :\x01PING \x01");
    EXPECT_TRUE(plugins.events.isEmpty()) << "requests are not chat";

    // CLIENTINFO names what is answered, under the same five-second rule.
    clock = clock.addSecs(5);
    run(":bob!b@h PRIVMSG me :\001CLIENTINFO\x01");
    ASSERT_EQ(sent.size(), 6);
    EXPECT_EQ(sent[5], "NOTICE bob :\001CLIENTINFO ACTION CLIENTINFO DCC FINGER PING SOUND TIME VERSION\x01");
}

TEST_F(ChatMessages, RepeatedRequestsWithinFiveSecondsAreNotAnswered) {
    run(":bob!b@h PRIVMSG me :\x01VERSION\x01");
    clock = clock.addSecs(4);
    EXPECT_EQ(run(":bob!b@h PRIVMSG me :\x01VERSION\x01").first().line, ":04:* bob CTCP VERSION");
    clock = clock.addSecs(4); // 8 s after the first, 4 after the second
    run(":bob!b@h PRIVMSG me :\x01VERSION\x01");
    clock = clock.addSecs(5);
    run(":bob!b@h PRIVMSG me :\x01VERSION\x01");
    // Only the first and the last are answered. The refused second request restarts the five
    // seconds, so the third, 8 s after the first but 4 s after the second, is refused as well.
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(ChatMessages, AnswersThatTheOutgoingBudgetRefusesAreDropped) {
    // A budget of one lets the first answer out; the second is counted in refusedReplies and never
    // reaches sent.
    replyBudget = 1;
    run(":a!a@h PRIVMSG me :\x01PING 1\x01");
    run(":b!b@h PRIVMSG me :\x01PING 2\x01");
    EXPECT_EQ(sent, QList<QByteArray>{"NOTICE a :\x01PING 1\x01"});
    EXPECT_EQ(refusedReplies, 1);
}

TEST_F(ChatMessages, RepliesCarryNoSecondLine) {
    // The reader already split lines; a CR inside a line must stay inside.
    run(":bob!b@h PRIVMSG me :\x01PING a\rQUIT :x\x01");
    ASSERT_EQ(sent.size(), 1);
    // The answer stops at the CR, so the QUIT never becomes a line of its own, and the closing
    // \x01 goes with it.
    EXPECT_EQ(sent.first(), "NOTICE bob :\x01PING a");
    run("PRIVMSG me :\x01VERSION\x01");
    EXPECT_EQ(sent.size(), 1) << "a request without a sender is not answered";
}

TEST_F(ChatMessages, WithCtcpOffRequestsAreMessages) {
    settings.disableCTCP = true;
    // With CTCP off the request is an ordinary private message, control bytes and all, and no
    // answer goes out.
    EXPECT_EQ(run(":bob!b@h PRIVMSG me :\x01VERSION\x01"), (Pairs{{"bob", ":02:[me] <bob> \x01VERSION\x01"}}));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ChatMessages, CtcpAfterAPrivateMessageTakesOverItsSound) {
    run(":bob!b@h PRIVMSG me :hi");
    run(":bob!b@h PRIVMSG me :\x01VERSION\x01");
    // The CTCP request replaces the PrivateMessage sound already pending.
    EXPECT_FALSE(sounds.isPending(SoundEvent::PrivateMessage));
    EXPECT_TRUE(sounds.isPending(SoundEvent::CtcpRequest));

    // Taking the CtcpRequest flag leaves the SOUND case to start from the new private message
    // alone.
    sounds.take(SoundEvent::CtcpRequest);
    run(":bob!b@h PRIVMSG me :hi");
    run(":bob!b@h PRIVMSG me :\x01SOUND ding.wav\x01");
    EXPECT_FALSE(sounds.isPending(SoundEvent::PrivateMessage));
    EXPECT_TRUE(sounds.isPending(SoundEvent::CtcpSoundRequest));
    // The one entry in sent is the earlier VERSION answer.
    EXPECT_EQ(sent.size(), 1) << "SOUND is not answered";
}

TEST_F(ChatMessages, Notices) {
    openChannel("#a");
    windows.setCurrentTarget("#a");
    // A notice to the user goes to the current target's window with colour 10.
    EXPECT_EQ(run(":bob!b@h NOTICE me :note"), (Pairs{{"#a", ":10:[me] <bob> note"}}));
    EXPECT_TRUE(sounds.isPending(SoundEvent::Notice));
    EXPECT_EQ(plugins.events.last().command, "NOTICE");
    // A server notice to "*" puts the server name where the nick stands.
    EXPECT_EQ(run(":irc.example NOTICE * :*** Looking up your hostname").first().line,
              ":10:[*] <irc.example> *** Looking up your hostname");
    // The current target has no tab: the server window.
    windows.setCurrentTarget("#gone");
    EXPECT_EQ(run(":bob!b@h NOTICE me :x").first().window, "irc.example");
}

TEST_F(ChatMessages, CtcpRepliesToTheUsersRequests) {
    // A reply shows only what follows its CTCP word, except PING, which becomes the time elapsed
    // since state.pingSentAt.
    EXPECT_EQ(run(":bob!b@h NOTICE me :\x01VERSION Other 1.0\x01").first().line, ":04:* bob Other 1.0");
    EXPECT_EQ(run(":bob!b@h NOTICE me :\x01TIME noon\x01").first().line, ":04:* bob noon");
    state.pingSentAt = clock.addMSecs(-250);
    // 250 ms before the clock prints as 0.25s, always with two decimals.
    EXPECT_EQ(run(":bob!b@h NOTICE me :\x01PING 42\x01").first().line, ":04:* bob PING 0.25s");
    state.pingSentAt = clock.addSecs(-75);
    EXPECT_EQ(run(":bob!b@h NOTICE me :\x01PING 42\x01").first().line, ":04:* bob PING 75.00s");
    // In a locale that groups thousands, the seconds still are not grouped.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 1234.5 s before the clock must print as 1234.50s, without the 1,234 grouping this locale
    // would use.
    state.pingSentAt = clock.addMSecs(-1234500);
    const QByteArray grouped = run(":bob!b@h NOTICE me :\x01PING 42\x01").first().line;
    // The old default is restored before the check, so a failing expectation cannot leave the US
    // locale in place for later tests.
    QLocale::setDefault(before);
    EXPECT_EQ(grouped, ":04:* bob PING 1234.50s");
    // CTCP replies are not passed to plug-ins.
    EXPECT_TRUE(plugins.events.isEmpty());
}

TEST_F(ChatMessages, OwnCtcpReplyIsShownOnceWhenAsked) {
    // By default the user's own CTCP reply produces no display line.
    EXPECT_TRUE(echo(":me!me@x NOTICE bob :\x01VERSION mine\x01").displayLine.isEmpty());
    state.showOwnCtcpReply = true;
    EXPECT_EQ(echo(":me!me@x NOTICE bob :\x01VERSION mine\x01").displayLine, ":04:* me \x01VERSION mine\x01");
    // The flag shows one reply and is then cleared.
    EXPECT_FALSE(state.showOwnCtcpReply);
}

TEST_F(ChatMessages, TheEchoOfOwnLinesOnlyFormats) {
    // The user's own CTCP request: shown, never answered, no sound, no plug-in.
    const MessageResult ping = echo(":me!me@x PRIVMSG bob :\x01PING 1234\x01");
    EXPECT_EQ(ping.displayLine, ":04:* me CTCP PING");
    const MessageResult version = echo(":me!me@x PRIVMSG me :\x01VERSION\x01");
    EXPECT_EQ(version.displayLine, ":04:* me CTCP VERSION");
    EXPECT_EQ(echo(":me!me@x PRIVMSG #a :hello").displayLine, ":02:[#a] <me> hello");
    EXPECT_EQ(echo(":me!me@x PRIVMSG #a :\001ACTION waves\x01").displayLine, ":03:* me waves");
    // The user's own DCC offer shows nothing and stores no offer.
    EXPECT_TRUE(echo(":me!me@x PRIVMSG bob :\001DCC SEND f 2130706433 5000 10\x01").displayLine.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_TRUE(plugins.events.isEmpty());
    // The echo leaves lastCtcpTime unset, so it starts no five-second wait.
    EXPECT_FALSE(state.lastCtcpTime.isValid());
    EXPECT_TRUE(dcc.offers.isEmpty());

    // So the next request from somebody else is answered.
    run(":bob!b@h PRIVMSG me :\x01VERSION\x01");
    EXPECT_EQ(sent.size(), 1);
}

// One DCC SEND case: name labels it in test names and failures, accepted says whether an offer is
// stored, and address is the text the stored offer must carry.
struct OfferCase {
    const char* name;
    QByteArray text; // after "\x01DCC SEND "
    bool accepted;
    QByteArray address;
};

// Failures name the case rather than print its bytes.
void PrintTo(const OfferCase& c, std::ostream* out) {
    *out << c.name;
}

class DccOffers : public ChatMessages, public ::testing::WithParamInterface<OfferCase> {};

// No offer prints anything, accepted or not. An accepted one leaves five words in
// state.dccOfferWords, the last being the sender's nick.
TEST_P(DccOffers, AreValidatedAndStoredSilently) {
    const OfferCase& c = GetParam();
    EXPECT_TRUE(run(":bob!b@h PRIVMSG me :\001DCC SEND " + c.text).isEmpty());
    ASSERT_EQ(dcc.offers.size(), c.accepted ? 1 : 0);
    if (c.accepted) {
        EXPECT_EQ(dcc.offers.first().address, c.address);
        EXPECT_EQ(state.dccOfferWords.last(), "bob");
        EXPECT_EQ(state.dccOfferWords.size(), 5);
    }
}

// Addresses are read as unsigned 32-bit numbers and stored as signed ones: 3232235777 − 4294967296
// = −1062731519, and 4294967295 gives −1. 4294967296 does not fit in 32 bits and is refused.
INSTANTIATE_TEST_SUITE_P(
    Offers, DccOffers,
    ::testing::Values(OfferCase{"Plain", "notes.txt 2130706433 5000 2047\x01", true, "2130706433"},
                      OfferCase{"WithoutClosingByte", "notes.txt 2130706433 5000 2047", true, "2130706433"},
                      OfferCase{"HighAddressTurnsNegative", "f 3232235777 5000 10\x01", true, "-1062731519"},
                      OfferCase{"HighestAddress", "f 4294967295 5000 10\x01", true, "-1"},
                      OfferCase{"AddressBeyond32Bits", "f 4294967296 5000 10\x01", false, ""},
                      OfferCase{"NamesWithBlanksAreRefused", "my notes.txt 2130706433 5000 10\x01", false, ""},
                      OfferCase{"PassiveTokenIsRefused", "f 2130706433 0 10 7\x01", false, ""},
                      OfferCase{"PortZero", "f 2130706433 0 10\x01", false, ""},
                      OfferCase{"PortTooHigh", "f 2130706433 65536 10\x01", false, ""},
                      OfferCase{"PortNotANumber", "f 2130706433 x 10\x01", false, ""},
                      OfferCase{"SizeNotANumber", "f 2130706433 5000 big\x01", false, ""},
                      OfferCase{"NegativeSize", "f 2130706433 5000 -1\x01", false, ""},
                      OfferCase{"AddressNotANumber", "f localhost 5000 10\x01", false, ""},
                      OfferCase{"TwoBlanks", "f  2130706433 5000\x01", false, ""}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

// An offer is refused when DCC is disabled and when a receive is already open.
TEST_F(ChatMessages, DccOffersNeedDccAndNoOpenTransfer) {
    const QByteArray offer = ":bob!b@h PRIVMSG me :\001DCC SEND f 2130706433 5000 10\x01";
    settings.disableDCC = true;
    run(offer);
    settings.disableDCC = false;
    dcc.receiveOpen = true;
    run(offer);
    EXPECT_TRUE(dcc.offers.isEmpty());
    EXPECT_FALSE(state.dccOffer);
    // The offer a transfer keeps out is not lost without a word.
    ASSERT_EQ(dcc.ignored.size(), 1);
    // Only the offer kept out by the open receive is recorded in ignored. The one refused while
    // DCC was disabled is not.
    EXPECT_EQ(dcc.ignored.first().nick, "bob");
    run(":bob!b@h PRIVMSG me :\001DCC SEND f 2130706433 0 10\x01");
    // An offer with port 0 is not recorded even while a receive is open.
    EXPECT_EQ(dcc.ignored.size(), 1) << "a broken offer is no offer to mention";
    // With CTCP off, DCC is still DCC.
    dcc.receiveOpen = false;
    settings.disableCTCP = true;
    EXPECT_TRUE(run(offer).isEmpty());
    // Disabling CTCP does not stop a valid DCC offer from being stored.
    EXPECT_EQ(dcc.offers.size(), 1);
}

// An offer's sound is played at once, and only with sound enabled and a file chosen for
// DccSendRequest.
TEST_F(ChatMessages, AnOfferPlaysItsSoundAtOnceWhenOneIsChosen) {
    const QByteArray offer = ":bob!b@h PRIVMSG me :\001DCC SEND f 2130706433 5000 10\x01";
    run(offer);
    settings.enableSound = true;
    run(offer);
    EXPECT_TRUE(played.isEmpty()) << "no file chosen for the event";
    settings.sounds.at(std::size_t(SoundEvent::DccSendRequest)) = "snd/dcc.wav";
    run(offer);
    run(":bob!b@h PRIVMSG me :\001DCC SEND f 2130706433 0 10\x01"); // refused offers sound too
    dcc.receiveOpen = true;
    run(offer);
    // Of the three offers made after a file is chosen, two play the sound.
    EXPECT_EQ(played, (QList<SoundEvent>{SoundEvent::DccSendRequest, SoundEvent::DccSendRequest}));
    EXPECT_FALSE(sounds.isPending(SoundEvent::DccSendRequest)) << "never through the pending flags";
}

TEST_F(ChatMessages, ResumeAndAcceptReachOnlyAnOpenTransfer) {
    // A RESUME with no send open is dropped.
    run(":bob!b@h PRIVMSG me :\001DCC RESUME f 5000 1024\x01");
    EXPECT_TRUE(dcc.resumes.isEmpty());
    dcc.sendOpen = true;
    EXPECT_TRUE(run(":bob!b@h PRIVMSG me :\001DCC RESUME f 5000 1024\x01").isEmpty());
    // Port 0 and a negative position are refused, so only the first RESUME is kept.
    run(":bob!b@h PRIVMSG me :\001DCC RESUME f 0 1024\x01");
    run(":bob!b@h PRIVMSG me :\001DCC RESUME f 5000 -4\x01");
    ASSERT_EQ(dcc.resumes.size(), 1);
    EXPECT_EQ(state.resumePosition, 1024);
    // The reply words are file, port and position, with the sender's nick last.
    EXPECT_EQ(state.dccReplyWords, (QList<QByteArray>{"f", "5000", "1024", "bob"}));

    // ACCEPT needs an open receive, and its position is kept in acceptPosition.
    dcc.receiveOpen = true;
    run(":bob!b@h PRIVMSG me :\001DCC ACCEPT f 5000 2048\x01");
    ASSERT_EQ(dcc.accepts.size(), 1);
    EXPECT_EQ(state.acceptPosition, 2048);
}

} // namespace
