#include "config/Settings.h"
#include "output/HighlightMatch.h"
#include "output/Timestamp.h"

#include <gtest/gtest.h>

namespace {

TEST(Timestamp, Masks) {
    const QDateTime when(QDate(2024, 3, 5), QTime(9, 7, 3, 45));
    struct Case {
        QByteArray mask, expect;
    };
    const Case cases[] = {
        {"hh:mm:ss", "09:07:03"},
        {"h:m:s", "9:7:3"},
        {"HH:NN", "09:07"},
        {"dd.mm.yyyy", "05.03.2024"}, // mm without an hour is the month
        {"dd/mm/yy hh:mm", "05/03/24 09:07"},
        {"[hh:mm]", "[09:07]"},
        {"'at' hh\"h\"", "at 09h"},
        {"hh:mm:ss.zzz", "09:07:03.045"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Timestamp::format(c.mask, when), c.expect) << c.mask.constData();
    EXPECT_EQ(Timestamp::prefix("hh:mm", QDateTime(QDate(2024, 1, 1), QTime(23, 59))), "23:59 ");
}

TEST(HighlightMatch, Table) {
    struct Case {
        QList<QByteArray> words;
        int type;
        bool exactCase;
        QByteArray nick, message;
        bool expect;
    };
    const QList<Case> cases = {
        {{"alice"}, 0, false, "bob", "hey ALICE", true},
        {{"alice"}, 0, true, "bob", "hey ALICE", false},
        {{"alice"}, 0, true, "bob", "hey alice", true},
        {{"alice"}, 0, false, "alice", "hello", false}, // message only
        {{"alice"}, 1, false, "Alice", "hello", true},  // nick and message
        {{"alice"}, 2, false, "bob", "alice", false},   // nick only
        {{"alice"}, 2, false, "xALICEx", "hi", true},
        {{" ali ", ""}, 0, false, "bob", "x ali y", true}, // words are trimmed
        {{"", "  "}, 1, false, "bob", "anything", false},  // empty words never match
        {{}, 1, false, "bob", "anything", false},
        {{"red"},
         0,
         false,
         "bob",
         "\x03"
         "04r\x02"
         "ed",
         true},                                                                     // codes do not count
        {{"алёна"}, 0, false, "bob", "АЛЁНА!", true}, // Cyrillic case
        {{"Ωμέγα"}, 0, false, "bob", "see ΩΜΈΓΑ", true},
        {{"😀"}, 0, false, "bob", "hi 😀", true},
        {{"алёна"}, 0, true, "bob", "АЛЁНА!", false},
        {{"x", "bob"}, 1, false, "BOB", "hi", true},
    };
    for (const Case& c : cases) {
        Settings s;
        s.highlight = c.words;
        s.highlightType = c.type;
        s.highlightCase = c.exactCase;
        EXPECT_EQ(highlightMatch(s, c.nick, c.message), c.expect)
            << c.words.join(',').constData() << " / " << c.nick.constData() << " / " << c.message.constData();
    }
}

} // namespace
