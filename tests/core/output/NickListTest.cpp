#include "output/NickList.h"

#include "SignalLog.h"
#include <gtest/gtest.h>

namespace {

QList<QByteArray> texts(const NickList& list) {
    QList<QByteArray> out;
    for (const NickEntry& e : list.entries())
        out.append(e.text);
    return out;
}

TEST(NickList, FlagsFromFirstCharacter) {
    struct Case {
        const char* text;
        NickFlags flags;
    };
    const Case cases[] = {
        {"bob", {0, 0, 0}}, {"+bob", {1, 0, 0}}, {"%bob", {0, 1, 0}}, {"@bob", {0, 0, 1}}, {"@+bob", {0, 0, 1}},
    };
    for (const Case& c : cases) {
        NickList list;
        list.add(c.text);
        EXPECT_EQ(list.at(0).flags, c.flags) << c.text;
        EXPECT_EQ(list.at(0).text, c.text) << "stored as received";
    }
}

TEST(NickList, CaseInsensitiveOrderKeepsPrefixAndIsStable) {
    NickList list;
    for (const char* t : {"carol", "Bob", "@zed", "alice", "+dave", "BOB", "\xE0\xED\xFF"}) // аня
        list.add(t);
    EXPECT_EQ(texts(list), (QList<QByteArray>{"+dave", "@zed", "alice", "Bob", "BOB", "carol", "\xE0\xED\xFF"}));

    NickList bulk;
    bulk.addMany({"carol", "Bob", "@zed", "alice", "+dave", "BOB", "\xE0\xED\xFF"});
    EXPECT_EQ(texts(bulk), texts(list)) << "bulk and one-by-one give the same order";
}

TEST(NickList, RefreshRewritesPrefixesAndResorts) {
    NickList list;
    list.addMany({"bob", "alice", "carol"});
    const qsizetype bob = list.indexOfMember("BOB");
    ASSERT_GE(bob, 0);
    list.setFlags(bob, {1, 0, 1}); // voice and op
    list.refresh();
    EXPECT_EQ(texts(list), (QList<QByteArray>{"@bob", "alice", "carol"}));

    NickFlags flags = list.at(list.indexOfMember("bob")).flags;
    flags.op = 0;
    list.setFlags(list.indexOfMember("bob"), flags);
    list.refresh();
    EXPECT_EQ(texts(list), (QList<QByteArray>{"+bob", "alice", "carol"}));
}

TEST(NickList, MemberLookup) {
    NickList list;
    list.addMany({"@Bob", "bob", "+carol", "dave"});
    EXPECT_EQ(list.at(list.indexOfMember("BOB")).text, "@Bob") << "the first match in list order";
    EXPECT_EQ(list.at(list.indexOfMember("carol")).text, "+carol");
    EXPECT_EQ(list.indexOfMember("car"), -1);
    EXPECT_EQ(list.indexOfText("BOB"), list.indexOfMember("bob") + 1);
    EXPECT_EQ(list.indexOfText("carol"), -1);
    EXPECT_EQ(list.nickAt(list.indexOfMember("carol")), "carol");
}

TEST(NickList, BulkInsertAnnouncesOnce) {
    NickList list;
    SignalLog changed(&list, &NickList::changed);
    QList<QByteArray> names;
    for (int i = 0; i < 1000; ++i)
        names.append((i % 7 == 0 ? "@nick" : "nick") + QByteArray::number(999 - i));
    list.addMany(names);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(list.count(), 1000);
    for (qsizetype i = 1; i < list.count(); ++i)
        ASSERT_LE(list.at(i - 1).text.toUpper(), list.at(i).text.toUpper()) << i;

    // Single additions inside one update also announce once.
    list.beginUpdate();
    for (int i = 0; i < 100; ++i)
        list.add("x" + QByteArray::number(i));
    list.beginUpdate();
    list.removeAt(0);
    list.endUpdate();
    EXPECT_EQ(changed.count(), 1);
    list.endUpdate();
    EXPECT_EQ(changed.count(), 2);

    list.beginUpdate();
    list.endUpdate();
    EXPECT_EQ(changed.count(), 2) << "an empty batch says nothing";
}

TEST(NickList, ClearAndRename) {
    NickList list;
    list.addMany({"@bob", "carol"});
    list.setText(list.indexOfMember("bob"), "@zoe");
    list.refresh();
    EXPECT_EQ(texts(list), (QList<QByteArray>{"@zoe", "carol"}));
    SignalLog changed(&list, &NickList::changed);
    list.clear();
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
