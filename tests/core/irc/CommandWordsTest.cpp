#include "irc/CommandWords.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

TEST(CommandWordsTest, WordsInSearchOrder) {
    const QList<QByteArray> expected = {"PRIVMSG ", "NOTICE ", "JOIN ",  "NICK ",   "MODE ", "QUIT ",
                                        "PART ",    "KICK ",   "TOPIC ", "INVITE ", "PING "};
    ASSERT_EQ(CommandWords::Count, expected.size());
    for (int i = 0; i < CommandWords::Count; ++i) {
        EXPECT_EQ(CommandWords::word(i), expected.at(i));
        EXPECT_EQ(CommandWords::command(i), expected.at(i).chopped(1));
    }
}

struct SearchCase {
    const char* name;
    QByteArray line;
    int index; // -1: no word in command position
    QByteArray prefixToken;
    QByteArray prefixText;
    QByteArray nick;
    QByteArray rest;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandWordsSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(CommandWordsSearch, FindsWordAndPieces) {
    const SearchCase& c = GetParam();
    const std::optional<IrcLine> parsed = CommandWords::search(c.line);
    if (c.index < 0) {
        EXPECT_FALSE(parsed.has_value()) << "matched word " << parsed->commandIndex;
        return;
    }
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->commandIndex, c.index);
    EXPECT_EQ(parsed->line, c.line);
    EXPECT_EQ(parsed->prefixToken.toByteArray(), c.prefixToken);
    EXPECT_EQ(parsed->prefixText.toByteArray(), c.prefixText);
    EXPECT_EQ(parsed->nick, c.nick);
    EXPECT_EQ(parsed->rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandWordsSearch,
    ::testing::Values(
        // Words are tried in order, so a message quoting JOIN stays a message.
        SearchCase{"MessageQuotingJoin", ":bob!x PRIVMSG #c :hello JOIN now", CommandWords::Privmsg, ":bob!x", "bob!x",
                   "bob", "#c :hello JOIN now"},
        // The first PRIVMSG stands in the text, so it does not count and NOTICE wins.
        SearchCase{"WordInsideText", ":bob!x NOTICE me :PRIVMSG x", CommandWords::Notice, ":bob!x", "bob!x", "bob",
                   "me :PRIVMSG x"},
        // Only the first occurrence of a word is looked at.
        SearchCase{"FirstOccurrenceOnly", ":bob!u@h TOPIC #a :JOIN us", CommandWords::Topic, ":bob!u@h", "bob!u@h",
                   "bob", "#a :JOIN us"},
        SearchCase{"NoPrefix", "PING :token", CommandWords::Ping, "", "", "", ":token"},
        SearchCase{"ServerPrefixKeepsColonInNick", ":irc.host PING :x", CommandWords::Ping, ":irc.host", "irc.host",
                   ":irc.host", ":x"},
        SearchCase{"BlanksAroundPrefixAndRest", "  :bob!x@h   QUIT    :bye", CommandWords::Quit, ":bob!x@h", "bob!x@h",
                   "bob", ":bye"},
        SearchCase{"NickBeforeFirstBang", ":a!b!c@h KICK #a d", CommandWords::Kick, ":a!b!c@h", "a!b!c@h", "a", "#a d"},
        SearchCase{"WordWithNothingAfter", ":bob!x JOIN ", CommandWords::Join, ":bob!x", "bob!x", "bob", ""},
        SearchCase{"LoneColonPrefix", ": PING :x", CommandWords::Ping, ":", "", ":", ":x"},
        SearchCase{"NumericPrefixWithBangCounts", "001!x PING :x", CommandWords::Ping, "001!x", "001!x", "001", ":x"},
        // A numeric that starts the line is not a command.
        SearchCase{"NumericPrefixDoesNotCount", "433 NICK :in use", -1, {}, {}, {}, {}},
        SearchCase{"ShortNumericPrefixDoesNotCount", "12 PING :x", -1, {}, {}, {}, {}},
        SearchCase{"Numeric", ":irc.host 001 me :Welcome", -1, {}, {}, {}, {}},
        SearchCase{"PingInsideNumericText", ":irc.host 372 me :- send PING :x", -1, {}, {}, {}, {}},
        SearchCase{"LowerCaseWord", ":bob!x privmsg #a :hi", -1, {}, {}, {}, {}},
        SearchCase{"WordWithoutTrailingBlank", ":bob!x JOIN", -1, {}, {}, {}, {}},
        SearchCase{"Empty", "", -1, {}, {}, {}, {}},
        // A word inside a host or cloak does not begin a token: the line's
        // own command is the one that does.
        SearchCase{"PingInsideCloak", ":n!u@user/PING AWAY :gone", -1, {}, {}, {}, {}},
        SearchCase{"PrivmsgInsideCloak", ":n!u@user/PRIVMSG JOIN #chan", CommandWords::Join, ":n!u@user/PRIVMSG",
                   "n!u@user/PRIVMSG", "n", "#chan"}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The word's place, found the slow way: every occurrence in the whole line,
// the first that begins a token, taken when nothing but the prefix stands
// before it. The search may look at less of the line but must agree.
int wordAtReference(const QByteArray& line, int* index) {
    for (int i = 0; i < CommandWords::Count; ++i) {
        const QByteArray word = CommandWords::word(i);
        qsizetype at = line.indexOf(word);
        while (at > 0 && line.at(at - 1) != ' ')
            at = line.indexOf(word, at + 1);
        if (at < 0)
            continue;
        const QByteArray before = line.first(at).trimmed();
        if (before.contains(' '))
            continue;
        if (at > 0 && !before.contains('!') &&
            CommandWords::readCode(before.first(std::min<qsizetype>(3, before.size()))))
            continue;
        *index = i;
        return int(at);
    }
    return -1;
}

TEST(CommandWordsTest, AgreesWithWholeLineSearchOnRandomLines) {
    // Pieces that make words appear at, before and after the command place,
    // glued to other tokens, behind tabs and numerics.
    const QList<QByteArray> pieces = {"PRIVMSG ", "NOTICE ", "JOIN ", "PING ", "KICK ", "MODE", ":",  "!",  "@h",
                                      " ",        "  ",      "\t",    "001",   "12",    "bob",  "#c", "x/", "PART"};
    QRandomGenerator random(20261213);
    for (int round = 0; round < 20000; ++round) {
        QByteArray line;
        const int count = 1 + int(random.bounded(8));
        for (int i = 0; i < count; ++i)
            line += pieces.at(random.bounded(pieces.size()));
        int expectedIndex = -1;
        const int expectedAt = wordAtReference(line, &expectedIndex);
        const std::optional<IrcLine> parsed = CommandWords::search(line);
        ASSERT_EQ(parsed.has_value(), expectedAt >= 0) << line.toStdString();
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->commandIndex, expectedIndex) << line.toStdString();
        qsizetype restAt = expectedAt + CommandWords::word(expectedIndex).size();
        while (restAt < line.size() && (line.at(restAt) == ' ' || line.at(restAt) == '\t'))
            ++restAt;
        EXPECT_EQ(parsed->rest, line.mid(restAt)) << line.toStdString();
    }
}

TEST(CommandWordsTest, ReadCode) {
    EXPECT_EQ(CommandWords::readCode("001"), 1);
    EXPECT_EQ(CommandWords::readCode("433"), 433);
    EXPECT_EQ(CommandWords::readCode("000"), 0);
    EXPECT_EQ(CommandWords::readCode("7"), 7);
    EXPECT_FALSE(CommandWords::readCode(""));
    EXPECT_FALSE(CommandWords::readCode(":Cl"));
    EXPECT_FALSE(CommandWords::readCode("-1"));
    EXPECT_FALSE(CommandWords::readCode("1 x"));
    EXPECT_FALSE(CommandWords::readCode("1234"));
}

} // namespace
