/*
 * Checks how SpellWords::find splits a raw byte line into the words a spell checker should look
 * at. Plain Latin and Cyrillic letters count. Nicks, channel names, addresses, tokens with digits
 * or underscores, colour-code numbers and other scripts are left out. The helper wordsOf turns
 * each found byte range back into text, and the second test pins the ranges themselves as byte
 * offsets with their script.
 */
#include "spell/SpellWords.h"

#include "text/Text.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The words found, as text, so a failure shows what was taken.
QList<QByteArray> wordsOf(const QByteArray& line, const QSet<QByteArray>& nicks = {}) {
    // Nicks are stored uppercased through Text::upper, and each candidate is uppercased the same
    // way before lookup, so "Bob" and "ALICE" in a line match the nicks "bob" and "alice" under
    // the current case mapping.
    QSet<QByteArray> upper;
    for (const QByteArray& n : nicks)
        upper.insert(Text::upper(n));
    const SpellWords::NickTest isNick = [&](QByteArrayView v) { return upper.contains(Text::upper(v.toByteArray())); };
    QList<QByteArray> out;
    // Each Word carries a byte start and length into the line, so mid() slices the original bytes,
    // multi-byte letters included.
    for (const SpellWords::Word& w : SpellWords::find(line, isNick))
        out.append(line.mid(w.start, w.length));
    return out;
}

TEST(SpellWords, WhatIsAWordAndWhatIsNot) {
    const struct {
        const char* name;
        QByteArray line;
        QList<QByteArray> words;
    } cases[] = {
        {"plain words and punctuation", "Hello, world! (again)", {"Hello", "world", "again"}},
        {"Cyrillic", "привет, мир", {"привет", "мир"}},
        {"a nick of the channel, alone or addressed", "Bob: hi bob, ALICE", {"hi"}},
        {"a nick with brackets", "[zed]: hi [zed],", {"hi"}},
        {"channel names", "join #quorvel and &local", {"join", "and"}},
        {"addresses",
         "see https://x.y/z or www.example.com or mail me@example.org now",
         {"see", "or", "or", "mail", "now"}},
        {"digits and underscores", "word2 2nd foo_bar plain", {"plain"}},
        {"colour code numbers",
         "\x03"
         "04,12text \x03"
         "4red\x03"
         "12,3x",
         {"text", "red", "x"}},
        {"a comma without a background is text",
         "\x03"
         "04,here",
         {"here"}},
        {"control codes separate",
         "bold\x02"
         "part\x1F"
         "under\x16"
         "rev\x0F"
         "plain\x1D"
         "it",
         {"bold", "part", "under", "rev", "plain", "it"}},
        {"apostrophes and hyphens inside only",
         "don't 'quoted' кто-нибудь end-",
         {"don't", "quoted", "кто-нибудь", "end"}},
        {"scripts other than Latin and Cyrillic", "γεια ok", {"ok"}},
        {"broken UTF-8 is no letter",
         "ab\xff"
         "cd",
         {"ab", "cd"}},
    };
    // Every case runs with the same three nicks, which is why only "hi" survives the lines that
    // address or mention them.
    for (const auto& c : cases)
        EXPECT_EQ(wordsOf(c.line, {"bob", "alice", "[zed]"}), c.words) << c.name;
}

TEST(SpellWords, RangesAreBytesAndScriptsFollowTheLetters) {
    // Cyrillic letters take two bytes each: "мир" spans bytes 0..5 (length 6), "and" starts after
    // the blank at 7 with length 3, and "мирр" starts at 11 with 8 bytes.
    const QByteArray line = "мир and мирр";
    const QList<SpellWords::Word> words = SpellWords::find(line);
    const QList<SpellWords::Word> expected = {
        {0, 6, SpellWords::Script::Cyrillic}, {7, 3, SpellWords::Script::Latin}, {11, 8, SpellWords::Script::Cyrillic}};
    EXPECT_EQ(words, expected);
}

} // namespace
