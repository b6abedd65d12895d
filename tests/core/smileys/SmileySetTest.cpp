#include "smileys/SmileySet.h"

#include <gtest/gtest.h>

namespace {

using Match = SmileySet::Match;

SmileySet makeSet(std::initializer_list<QByteArray> lines) {
    SmileySet set;
    for (const QByteArray& line : lines)
        set.addDefinition(line, 19, 19);
    return set;
}

TEST(SmileySet, DefinitionLinesGiveTrimmedUpperCaseCodesSharingAPicture) {
    SmileySet set = makeSet({":), :-) , =)", ":p,", "улыбка"});
    ASSERT_EQ(set.entries().size(), 6);
    EXPECT_EQ(set.entries().at(0).code, ":)");
    EXPECT_EQ(set.entries().at(1).code, ":-)");
    EXPECT_EQ(set.entries().at(2).code, "=)");
    EXPECT_EQ(set.entries().at(2).picture, 0);
    EXPECT_EQ(set.entries().at(3).code, ":P");
    EXPECT_EQ(set.entries().at(4).code, "") << "stored, never matched";
    // ASCII letters fold; others match as written.
    EXPECT_EQ(set.entries().at(5).code, "улыбка");
    EXPECT_EQ(set.pictureCount(), 3);
    EXPECT_EQ(set.firstCode(1), ":P");
}

TEST(SmileySet, FindsTheEarliestCodeAndOfEqualStartsTheOneDefinedFirst) {
    const SmileySet set = makeSet({":-)", ":-", ";)", ":P", "улыбка"});
    struct Case {
        QByteArray text;
        QList<Match> matches;
    };
    const Case cases[] = {
        {"hi :-) there", {{3, 3, 0}}},
        {"a :- b", {{2, 2, 1}}},
        {";) then :-)", {{0, 2, 2}, {8, 3, 0}}},
        {"tongue :p and :P", {{7, 2, 3}, {14, 2, 3}}},
        {":-):-)", {{0, 3, 0}, {3, 3, 0}}},
        {"no codes here", {}},
        {":", {}},
        {"улыбка!", {{0, 12, 4}}},     // positions count bytes of the UTF-8 text
        {"😀 :P", {{5, 2, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set.findAll(c.text), c.matches) << c.text.constData();

    // Of two definitions of one code the first is the one found.
    const SmileySet twice = makeSet({"xd", "XD, :D"});
    EXPECT_EQ(twice.findAll("lol XD"), (QList<Match>{{4, 2, 0}}));
    EXPECT_TRUE(SmileySet().findAll(":-)").isEmpty());
}

TEST(SmileySet, DefinitionTextKeepsEmptyLinesSoFilesStayPaired) {
    EXPECT_EQ(SmileySet::definitionLines(":)\r\n:(\r\n\r\n;)\n:D\r:P"),
              (QList<QByteArray>{":)", ":(", "", ";)", ":D", ":P"}));
    EXPECT_EQ(SmileySet::definitionLines(":)\r\n"), QList<QByteArray>{":)"});
    EXPECT_TRUE(SmileySet::definitionLines("").isEmpty());
    // A set made for older copies is Windows-1251; a newer one UTF-8.
    EXPECT_EQ(SmileySet::definitionLines("\xf3\xeb\xfb\xe1\xea\xe0\r\n:)"), (QList<QByteArray>{"улыбка", ":)"}));
    EXPECT_EQ(SmileySet::definitionLines("улыбка\r\n😀"), (QList<QByteArray>{"улыбка", "😀"}));
}

} // namespace
