#include "options/OptionsList.h"

#include <gtest/gtest.h>

namespace {

using Kind = OptionsList::Kind;

TEST(OptionsList, TypedTextsBecomeEntriesByTheirListsRule) {
    struct Case {
        Kind kind;
        QByteArray typed;
        QByteArray entry; // empty: refused
    };
    const Case cases[] = {
        {Kind::Servers, "irc", "irc:6667"},
        {Kind::Servers, "   irc.example.net:7000 ", "irc.example.net:7000"},
        {Kind::Servers, "irc.example.net:x", ""},
        {Kind::Servers, "irc.example.net:0", ""},
        {Kind::Servers, "irc.example.net:70000", ""}, // no port can be that
        {Kind::Servers, "irc.example.net:-5", ""},
        {Kind::Servers, ":6667", ""},
        {Kind::Servers, "   ", ""},
        {Kind::Channels, "chat", "#chat"},
        {Kind::Channels, "&local key", "&local key"},
        {Kind::Channels, "  #quorvel", "#quorvel"},
        {Kind::Channels, "", ""},
        {Kind::Plain, "  spammer!*@*", "spammer!*@*"},
        {Kind::Plain, "   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.constData());
        OptionsList list(c.kind);
        const int at = list.add(c.typed);
        if (c.entry.isEmpty()) {
            EXPECT_EQ(at, -1);
            EXPECT_EQ(list.count(), 0);
        } else {
            ASSERT_EQ(at, 0);
            EXPECT_EQ(list.item(0).text, c.entry);
        }
    }
}

TEST(OptionsList, KeepsItsItemsSortedWithoutRegardToCaseAndFollowsTheCurrentItem) {
    OptionsList list(Kind::Channels);
    // Stored order, the hot ones at 0 and 2, the active one at 2.
    list.fill({"#zeta", "#Alpha", "#beta", "#\xc0\xe1\xe2"}, {0, 2}, 2);
    EXPECT_EQ(list.texts(), (QList<QByteArray>{"#Alpha", "#beta", "#zeta", "#\xc0\xe1\xe2"}));
    EXPECT_EQ(list.item(list.current()).text, "#beta");
    EXPECT_EQ(list.selectedPositions(), (QList<int>{1, 2}));

    EXPECT_EQ(list.add("ALPHA2"), 1);
    EXPECT_EQ(list.item(list.current()).text, "#beta");
    EXPECT_EQ(list.selectedPositions(), (QList<int>{2, 3}));
}

TEST(OptionsList, RemovingSelectsTheNeighbourAndKeepsTheLastServerOrChannel) {
    OptionsList plain(Kind::Plain);
    plain.fill({"a", "b", "c"});
    EXPECT_EQ(plain.remove(1), 1); // "c" moved into the place
    EXPECT_EQ(plain.texts(), (QList<QByteArray>{"a", "c"}));
    EXPECT_EQ(plain.remove(1), 0); // the last went: the new last
    EXPECT_EQ(plain.remove(0), -1);
    EXPECT_EQ(plain.count(), 0);
    EXPECT_EQ(plain.remove(0), std::nullopt);
    EXPECT_EQ(plain.remove(-1), std::nullopt);

    for (Kind kind : {Kind::Servers, Kind::Channels}) {
        OptionsList list(kind);
        list.fill({"one:6667", "two:6667"});
        EXPECT_EQ(list.remove(5), std::nullopt);
        EXPECT_EQ(list.remove(0), 0);
        EXPECT_EQ(list.remove(0), std::nullopt) << "the last entry stays";
        EXPECT_EQ(list.count(), 1);
    }
}

} // namespace
