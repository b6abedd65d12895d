/*
 * Tests MessageHandler through HandlerHarness, whose handle call turns one raw server line into a
 * MessageResult holding a display line, a window name and an output list. The harness meanwhile
 * records what was sent, which sounds are pending and what plug-ins received. Fixed tests cover
 * PING and PONG, the raw debug mode and the server window name. Parameterized suites, each naming
 * its cases through PrintTo and a name generator, check lines without a command word, numeric
 * replies by range and hostile lines. A last test feeds mebibyte-sized lines.
 */
#include "irc/MessageHandler.h"

#include "HandlerHarness.h"
#include "irc/CommandWords.h"

#include <gtest/gtest.h>

namespace {

class MessageHandlerTest : public ::testing::Test, public HandlerHarness {
protected:
    // True only when the line left nothing behind outside its result: no line sent, no sound
    // pending and no plug-in event.
    bool noSideEffects() const { return sent.isEmpty() && sounds.isEmpty() && plugins.events.isEmpty(); }
};

TEST_F(MessageHandlerTest, PingIsAnsweredAndNotShown) {
    const MessageResult result = handle("PING :token");
    EXPECT_EQ(sent, QList<QByteArray>{"PONG :token"});
    EXPECT_TRUE(result.displayLine.isEmpty());
    // The answered PING still names the server window, here irc.example, even though nothing is
    // shown in it.
    EXPECT_EQ(result.windowName, "irc.example");
    EXPECT_TRUE(sounds.isPending(SoundEvent::PingPong));
    EXPECT_TRUE(plugins.events.isEmpty());

    sent.clear();
    // With a prefix and no colon before the argument, the PONG repeats that argument as it stands.
    handle(":irc.example PING irc.example");
    EXPECT_EQ(sent, QList<QByteArray>{"PONG irc.example"});
}

TEST_F(MessageHandlerTest, PingQuotedInTextIsNotAnswered) {
    // A PING that is only the text of a PRIVMSG or of a numeric is no command, so it must not be
    // answered.
    handle(":bob!u@h PRIVMSG #a :PING :x");
    handle(":irc.example 372 me :- PING :x");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(sounds.isPending(SoundEvent::PingPong));
}

TEST_F(MessageHandlerTest, DebugModeShowsRawLineAndDoesNothingElse) {
    // With hackerMode every line, whatever its command, comes back raw in the server window with
    // an empty output list; afterwards none of the four may have sent, sounded or reached a
    // plug-in.
    settings.hackerMode = true;
    for (const QByteArray& line : {QByteArray("PING :token"), QByteArray(":irc.example 001 me :Welcome"),
                                   QByteArray(":bob!u@h JOIN #a"), QByteArray(":irc.example PONG irc.example :x")}) {
        SCOPED_TRACE(line.toStdString());
        const MessageResult result = handle(line);
        EXPECT_EQ(result.displayLine, line);
        EXPECT_EQ(result.windowName, "irc.example");
        EXPECT_TRUE(result.outputList.isEmpty());
    }
    EXPECT_TRUE(noSideEffects());
}

TEST_F(MessageHandlerTest, PongRepliesAreNotShown) {
    EXPECT_TRUE(handle(":irc.example PONG irc.example :x").displayLine.isEmpty());
    // PONG is matched without regard to case, so the lower-case pong is hidden too.
    EXPECT_TRUE(handle(":irc.example pong irc.example :x").displayLine.isEmpty());
    EXPECT_TRUE(noSideEffects());
}

TEST_F(MessageHandlerTest, ResultsStartAfreshForEveryLine) {
    // The 001 leaves a display line; the PING after it must not inherit it, because each call
    // builds its result anew.
    EXPECT_FALSE(handle(":irc.example 001 me :Welcome").displayLine.isEmpty());
    const MessageResult result = handle("PING :x");
    EXPECT_TRUE(result.displayLine.isEmpty());
    EXPECT_TRUE(result.outputList.isEmpty());
}

TEST_F(MessageHandlerTest, WindowIsTheActiveServerHost) {
    settings.servers = {"first.example:6667", "second.example:7000"};
    // activeServer indexes servers, so 1 picks second.example, and the port after the colon is
    // dropped from the window name.
    settings.activeServer = 1;
    EXPECT_EQ(handle("ERROR :Closing Link: x").windowName, "second.example");
}

struct ShownCase {
    const char* name;
    QByteArray line;
    QByteArray display;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const ShownCase& c, std::ostream* out) {
    *out << c.name;
}

class LinesWithoutCommandWord : public MessageHandlerTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(LinesWithoutCommandWord, AreShownInServerWindow) {
    const MessageResult result = handle(GetParam().line);
    EXPECT_EQ(result.displayLine, GetParam().display);
    EXPECT_EQ(result.windowName, "irc.example");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(sounds.isEmpty());
}

// A line with no blank at all, such as ABC or a lone colon, comes back untagged; three blanks give
// just the :15: tag. The lower-case privmsg is not taken as PRIVMSG and lands tagged in the server
// window.
INSTANTIATE_TEST_SUITE_P(
    Lines, LinesWithoutCommandWord,
    ::testing::Values(
        // The code ":Cl" is no number; the text after the next ":" is kept, leading blank included.
        ShownCase{"Error", "ERROR :Closing Link: host (reason)", ":15: host (reason)"},
        ShownCase{"NoBlankShownRaw", "ABC", "ABC"}, ShownCase{"LoneColon", ":", ":"},
        ShownCase{"OnlyBlanks", "   ", ":15:"},
        ShownCase{"LowerCaseCommandWord", ":bob!u@h privmsg #a :hi there", ":15:hi there"},
        ShownCase{"UnknownCommandWithoutColon", ":irc.example WALLOPS text", ":15:text"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

struct NumericCase {
    const char* name;
    QByteArray line;
    QByteArray display;
    QByteArray pluginMessage;
    QByteArray pluginCommand;
};

void PrintTo(const NumericCase& c, std::ostream* out) {
    *out << c.name;
}

class NumericReplies : public MessageHandlerTest, public ::testing::WithParamInterface<NumericCase> {};

// The code is taken from the word after the prefix and the target from the word after that,
// whatever they hold. In every case here the plug-in event carries the text, the own nick as both
// nick and ownNick, and the code as three digits.
TEST_P(NumericReplies, TakeTheOrdinaryPathOfTheirRange) {
    const NumericCase& c = GetParam();
    const MessageResult result = handle(c.line);
    EXPECT_EQ(result.displayLine, c.display);
    EXPECT_EQ(result.windowName, "irc.example");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(sounds.isEmpty());
    ASSERT_EQ(plugins.events.size(), 1);
    PluginEvent expected;
    expected.message = c.pluginMessage;
    expected.nick = "me";
    expected.ownNick = "me";
    expected.command = c.pluginCommand;
    EXPECT_EQ(plugins.events.first(), expected);
}

// In these cases codes 000 to 198 get :15:, 200 and 251 get :16:, 372 gets :17: and 401 gets :18:,
// while 199 and 400 show bare text. With no text after the target, the target itself is shown, so
// 372 me gives :17:me. ShortCode shows the padding: the code 5 reaches plug-ins as 005 and takes
// the :15: range.
INSTANTIATE_TEST_SUITE_P(
    Replies, NumericReplies,
    ::testing::Values(
        NumericCase{"Welcome", ":irc.example 001 me :Welcome to IRC", ":15:Welcome to IRC", "Welcome to IRC", "001"},
        NumericCase{"Last000To199", ":irc.example 198 me :x", ":15:x", "x", "198"},
        NumericCase{"Code199HasNoTag", ":irc.example 199 me :x", "x", "x", "199"},
        NumericCase{"First200", ":irc.example 200 me :trace", ":16:trace", "trace", "200"},
        NumericCase{"Users", ":irc.example 251 me :There are 3 users", ":16:There are 3 users", "There are 3 users",
                    "251"},
        NumericCase{"Motd", ":irc.example 372 me :- hello", ":17:- hello", "- hello", "372"},
        NumericCase{"Code400HasNoTag", ":irc.example 400 me :x", "x", "x", "400"},
        // The reply that a nick does not exist stays in the server window for now.
        NumericCase{"NoSuchNick", ":irc.example 401 me bob :No such nick", ":18:bob :No such nick", "bob :No such nick",
                    "401"},
        // The target goes by position, whatever it is.
        NumericCase{"TargetInOtherCase", ":irc.example 002 ME :Your host", ":15:Your host", "Your host", "002"},
        NumericCase{"TargetStar", ":irc.example 020 * :Please wait", ":15:Please wait", "Please wait", "020"},
        NumericCase{"ZeroIsNumeric", ":irc.example 000 me :zero", ":15:zero", "zero", "000"},
        // Numerics with no text show an empty tagged line.
        NumericCase{"NoText", ":irc.example 001", ":15:", "", "001"},
        NumericCase{"OnlyTarget", ":irc.example 372 me", ":17:me", "me", "372"},
        NumericCase{"EmptyTrailing", ":irc.example 401 me :", ":18:", "", "401"},
        NumericCase{"ShortCode", ":irc.example 5", ":15:", "", "005"}),
    [](const ::testing::TestParamInfo<NumericCase>& info) { return std::string(info.param.name); });

TEST_F(MessageHandlerTest, NumericTextReachesPluginsWhole) {
    // The call cuts it to the buffer once it is in the plug-in's character set.
    const QByteArray text(300, 'x');
    // A 300-byte text goes to plug-ins in full and is shown after the :17: tag unchanged.
    const MessageResult result = handle(":irc.example 372 me :" + text);
    EXPECT_EQ(result.displayLine, ":17:" + text);
    ASSERT_EQ(plugins.events.size(), 1);
    EXPECT_EQ(plugins.events.first().message, text);
}

struct HostileCase {
    const char* name;
    QByteArray line;
    QByteArray display;
    QList<QByteArray> sent;
    // The server window is the default; only the case with a NUL in the prefix expects #a.
    QByteArray window = "irc.example";
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileLines : public MessageHandlerTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileLines, GiveASaneResult) {
    const HostileCase& c = GetParam();
    const MessageResult result = handle(c.line);
    EXPECT_EQ(result.displayLine, c.display);
    EXPECT_EQ(result.windowName, c.window);
    EXPECT_EQ(sent, c.sent);
    // Beyond the expected result, every sent line must be free of CR, LF and NUL so that no reply
    // can carry a second command.
    for (const QByteArray& line : sent) {
        EXPECT_FALSE(line.contains('\r'));
        EXPECT_FALSE(line.contains('\n'));
        EXPECT_FALSE(line.contains('\0'));
    }
}

// Each PING payload is cut at its first CR, LF or NUL, so tok followed by CR LF and more gives
// just PONG :tok. PING followed by a blank answers with an empty payload, while a bare PING with
// no blank is no command and is shown raw. In the PRIVMSG case the nick ends at the !, so the NUL
// in the user part never reaches the display.
INSTANTIATE_TEST_SUITE_P(
    Lines, HostileLines,
    ::testing::Values(
        HostileCase{"Empty", "", "", {}},
        HostileCase{"OnlyNulBytes", QByteArray("\0\0\0", 3), QByteArray("\0\0\0", 3), {}},
        HostileCase{"NulInPrefixAndText",
                    QByteArray(":bob!x\0y PRIVMSG #a :hi\0there", 29),
                    QByteArray(":02:[#a] <bob> hi\0there", 23),
                    {},
                    "#a"},
        HostileCase{"NulInNumeric", QByteArray(":irc.example 372 me :a\0b", 24), QByteArray(":17:a\0b", 7), {}},
        // Text after a CR, LF or NUL in a PING must not become a line of its own.
        HostileCase{"PingPayloadWithCrLf", ":irc.example PING :tok\r\nPRIVMSG #x :pwned", "", {"PONG :tok"}},
        HostileCase{"PingPayloadWithCr", "PING :\x01PING 123\r\x01", "", {"PONG :\x01PING 123"}},
        HostileCase{"PingPayloadWithNul", QByteArray("PING :a\0QUIT", 12), "", {"PONG :a"}},
        HostileCase{"PingWithoutPayload", "PING ", "", {"PONG "}}, HostileCase{"PingWordOnly", "PING", "PING", {}}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(MessageHandlerTest, MebibyteLinesAreHandled) {
    const qsizetype size = 1024 * 1024;
    const QByteArray noBlank(size, 'a');
    // A mebibyte with no blank is shown raw, just like ABC above.
    EXPECT_EQ(handle(noBlank).displayLine, noBlank);

    QByteArray words;
    while (words.size() < size)
        words += "word ";
    // With blanks, a line of the same size is tagged :15: like any other unknown command word.
    EXPECT_TRUE(handle(words).displayLine.startsWith(":15:"));

    // A JOIN without a prefix: nobody joins, and no tab comes of it.
    QByteArray joins;
    while (joins.size() < size)
        joins += "JOIN ";
    EXPECT_TRUE(handle(joins).displayLine.startsWith(":06:* "));
    // Only one window exists after the prefix-less JOINs.
    EXPECT_EQ(windows.count(), 1);

    const QByteArray ping = "PING :" + QByteArray(size, 'p');
    EXPECT_TRUE(handle(ping).displayLine.isEmpty());
    ASSERT_EQ(sent.size(), 1);
    // The mebibyte payload is echoed whole, in a single PONG.
    EXPECT_EQ(sent.first(), "PONG :" + QByteArray(size, 'p'));
}

} // namespace
