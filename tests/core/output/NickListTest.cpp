/*
 * Checks NickList, a channel's member list. The tests cover reading status prefixes into rank
 * flags and showing only the highest prefix, and sorting by rank and then by nick without regard
 * to case, with ties kept in insertion order. They also cover lookup by member name whatever its
 * case or prefix, and which signals each kind of change emits. The row signals are checked for
 * single joins, parts, status changes and renames, and one changed plus one reset for batches and
 * beginUpdate/endUpdate blocks. The last test checks NickPrefixes::parse, which pairs server mode
 * letters with prefix characters and refuses malformed specs.
 */
#include "output/NickList.h"

#include "SignalLog.h"
#include <gtest/gtest.h>

namespace {

// Gathers each entry's shown text in list order, so order checks compare plain lists.
QList<QByteArray> texts(const NickList& list) {
    QList<QByteArray> out;
    for (const NickEntry& e : list.entries())
        out.append(e.text);
    return out;
}

// Sets the given rank bits. In the classic ranks 0 is op, the highest, so flags({0, 2}) means op
// and voice.
NickFlags flags(std::initializer_list<int> ranks) {
    NickFlags f;
    for (const int rank : ranks)
        f.set(rank, true);
    return f;
}

// Classic ranks: 0 op "@", 1 half-op "%", 2 voice "+".
TEST(NickList, StatusesFromLeadingCharacters) {
    // shown is the text after the prefixes collapse to the highest rank's character.
    struct Case {
        const char* text;
        NickFlags flags;
        const char* shown;
    };
    const Case cases[] = {
        {"bob", {}, "bob"},
        {"+bob", flags({2}), "+bob"},
        {"%bob", flags({1}), "%bob"},
        {"@bob", flags({0}), "@bob"},
        // Several statuses: the highest is shown, the others are kept.
        {"@+bob", flags({0, 2}), "@bob"},
        {"+@bob", flags({0, 2}), "@bob"},
    };
    // A fresh list per row, so the added nick is always entry 0.
    for (const Case& c : cases) {
        NickList list;
        list.add(c.text);
        EXPECT_EQ(list.at(0).flags, c.flags) << c.text;
        EXPECT_EQ(list.at(0).text, c.shown) << c.text;
    }
}

// Expected order: ops, then half-ops, then voiced, then the rest; within a rank, case is ignored.
// "Bob" stays before "BOB" because it was added first. Cyrillic "аня" sorts after the Latin names.
TEST(NickList, RankFirstThenNickWithoutRegardToCaseAndStable) {
    NickList list;
    for (const char* t : {"carol", "Bob", "@zed", "alice", "+dave", "BOB", "%eve", "аня", "@Adam"})
        list.add(t);
    EXPECT_EQ(texts(list),
              (QList<QByteArray>{"@Adam", "@zed", "%eve", "+dave", "alice", "Bob", "BOB", "carol", "аня"}));

    NickList bulk;
    bulk.addMany({"carol", "Bob", "@zed", "alice", "+dave", "BOB", "%eve", "аня", "@Adam"});
    EXPECT_EQ(texts(bulk), texts(list)) << "bulk and one-by-one give the same order";
}

// "(qaohv)~&@%+" pairs the modes with the characters by position, highest rank first, so 'q' gets
// '~'. indexOfMember ignores case and prefix, and nickAt returns the name without its prefix.
TEST(NickList, MembersSortByTheServersRanksHighestFirst) {
    // parse returns an empty result for a bad spec; this one is valid, so it is dereferenced
    // directly.
    const NickPrefixes prefixes = *NickPrefixes::parse("(qaohv)~&@%+");
    NickList list(&prefixes);
    list.addMany({"zed", "~owner", "&admin", "@op", "+voice", "%half", "alice"});
    EXPECT_EQ(texts(list), (QList<QByteArray>{"~owner", "&admin", "@op", "%half", "+voice", "alice", "zed"}));
    EXPECT_EQ(list.indexOfMember("OWNER"), 0);
    EXPECT_EQ(list.nickAt(1), "admin");
    EXPECT_TRUE(list.setMemberStatus("alice", prefixes.rankOfMode('q'), true));
    EXPECT_EQ(list.at(list.indexOfMember("alice")).text, "~alice");
}

// indexOfMember returns the first match in list order, ignoring case and any prefix, and misses on
// partial or empty names. indexOfText compares the whole shown text without case, so "BOB" finds
// "bob" and "carol" misses "+carol".
TEST(NickList, MemberLookup) {
    NickList list;
    list.addMany({"@Bob", "bob", "+carol", "dave", "Аня"});
    EXPECT_EQ(list.at(list.indexOfMember("BOB")).text, "@Bob") << "the first match in list order";
    EXPECT_EQ(list.at(list.indexOfMember("carol")).text, "+carol");
    EXPECT_EQ(list.at(list.indexOfMember("@carol")).text, "+carol") << "a prefixed name finds its member";
    EXPECT_EQ(list.at(list.indexOfMember("аня")).text, "Аня") << "Cyrillic without case";
    EXPECT_EQ(list.indexOfMember("car"), -1);
    EXPECT_EQ(list.indexOfMember(""), -1);
    EXPECT_EQ(list.at(list.indexOfText("BOB")).text, "bob");
    EXPECT_EQ(list.indexOfText("carol"), -1);

    // The index follows removals: with one of two "bob" entries gone, the other is still found.
    list.removeAt(list.indexOfMember("bob"));
    // The first match, "@Bob", is gone, yet the remaining "bob" is still found through the index.
    EXPECT_EQ(list.at(list.indexOfMember("bob")).text, "bob");
    EXPECT_TRUE(list.removeMember("BOB"));
    EXPECT_FALSE(list.containsMember("bob"));
    EXPECT_FALSE(list.removeMember("bob"));
}

// Five changes succeed: three status changes, the rename and the voice removal. Each emits
// rowMoved once, even when the row stays put. The failed calls for "nobody" emit nothing, and the
// last move takes "zoe" from row 0 to row 2.
TEST(NickList, StatusChangesAndRenamesMoveOneRow) {
    NickList list;
    list.addMany({"bob", "alice", "carol"});
    // SignalLog records each emission and its arguments, read back by arg and count.
    SignalLog moved(&list, &NickList::rowMoved);
    SignalLog reset(&list, &NickList::reset);

    ASSERT_TRUE(list.setMemberStatus("bob", 0, true));
    ASSERT_TRUE(list.setMemberStatus("bob", 2, true));
    EXPECT_EQ(texts(list), (QList<QByteArray>{"@bob", "alice", "carol"}));
    ASSERT_TRUE(list.setMemberStatus("bob", 0, false));
    EXPECT_EQ(texts(list), (QList<QByteArray>{"+bob", "alice", "carol"})) << "voice shows once op is gone";

    ASSERT_TRUE(list.renameMember("BOB", "zoe"));
    EXPECT_EQ(texts(list), (QList<QByteArray>{"+zoe", "alice", "carol"})) << "the status stays with the member";
    ASSERT_TRUE(list.setMemberStatus("zoe", 2, false));
    EXPECT_EQ(texts(list), (QList<QByteArray>{"alice", "carol", "zoe"}));
    EXPECT_EQ(list.indexOfMember("zoe"), 2);
    EXPECT_EQ(list.indexOfMember("bob"), -1);
    EXPECT_FALSE(list.renameMember("nobody", "x"));
    EXPECT_FALSE(list.setMemberStatus("nobody", 0, true));

    EXPECT_EQ(moved.count(), 5);
    EXPECT_EQ(moved.arg<0>(4), 0);
    EXPECT_EQ(moved.arg<1>(4), 2);
    EXPECT_EQ(reset.count(), 0) << "no rebuild for a single member";
}

// "bob" sorts between "alice" and "carol", so it is inserted at row 1. That pushes "carol" to row
// 2, where its removal is announced.
TEST(NickList, JoinsAndPartsAnnounceTheirRow) {
    NickList list;
    list.addMany({"alice", "carol"});
    SignalLog inserted(&list, &NickList::rowInserted);
    SignalLog removed(&list, &NickList::rowRemoved);
    list.add("bob");
    list.removeMember("carol");
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.arg(0), 1);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.arg(0), 2);
}

// addMany announces 1000 entries once with changed and reset and no per-row signals. Every seventh
// name carries "@", and the loop checks the resulting text order.
TEST(NickList, BatchesAnnounceOnce) {
    NickList list;
    SignalLog changed(&list, &NickList::changed);
    SignalLog reset(&list, &NickList::reset);
    SignalLog inserted(&list, &NickList::rowInserted);
    QList<QByteArray> names;
    for (int i = 0; i < 1000; ++i)
        names.append((i % 7 == 0 ? "@nick" : "nick") + QByteArray::number(999 - i));
    list.addMany(names);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(list.count(), 1000);
    for (qsizetype i = 1; i < list.count(); ++i)
        ASSERT_LE(list.at(i - 1).text.toUpper(), list.at(i).text.toUpper()) << i;

    // Single changes inside one update also announce once, as a reset.
    list.beginUpdate();
    for (int i = 0; i < 100; ++i)
        list.add("x" + QByteArray::number(i));
    list.beginUpdate();
    list.removeAt(0);
    list.endUpdate();
    EXPECT_EQ(changed.count(), 1);
    list.endUpdate();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_TRUE(list.containsMember("x99")) << "the index is kept inside a batch too";

    list.beginUpdate();
    list.endUpdate();
    EXPECT_EQ(changed.count(), 2) << "an empty batch says nothing";

    // The second clear finds the list empty and emits nothing, so changed rises by one only.
    list.clear();
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(list.containsMember("x1"));
    EXPECT_EQ(changed.count(), 3);
}

// setFlags changes only the flags. refresh then rewrites each prefix from the flags and re-sorts,
// putting "%alice" first.
TEST(NickList, RefreshRewritesPrefixesFromFlags) {
    NickList list;
    list.addMany({"bob", "alice"});
    list.setFlags(list.indexOfMember("alice"), flags({1}));
    list.refresh();
    EXPECT_EQ(texts(list), (QList<QByteArray>{"%alice", "bob"}));
}

// A valid spec has modes in parentheses followed by the same number of distinct characters. The
// refused specs include a missing or open parenthesis, unequal counts, duplicates, a ':' or space
// as a character, and nine pairs.
TEST(NickPrefixes, ParseRefusesWhatWouldBreakANamesReply) {
    EXPECT_EQ(NickPrefixes::parse("(ov)@+")->characters(), "@+");
    EXPECT_EQ(NickPrefixes::parse("(qaohv)~&@%+")->modes(), "qaohv");
    EXPECT_EQ(NickPrefixes::parse("()")->count(), 0);
    for (const char* bad :
         {"", "ov@+", "(ov@+", "(ov)@", "(o)@+", "(oo)@+", "(ov)@@", "(o):", "(o) ", "(abcdefghi)123456789"})
        EXPECT_FALSE(NickPrefixes::parse(bad)) << bad;
}

} // namespace
