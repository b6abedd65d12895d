/*
 * Checks the byte-string helpers in Text and the Utf16Positions map: name comparison under the
 * server's case mapping, case-blind search that reports byte positions, trimming, UTF-8
 * validation, and cutting text without splitting a character. Case mapping is process-wide state
 * set through Text::setCaseMapping, so the fixture TextCase restores Rfc1459 after each test that
 * changes it.
 */
#include "text/Text.h"
#include "text/Utf16Positions.h"
#include "Bytes.h"

#include <gtest/gtest.h>

namespace {

// Each test leaves the process-wide mapping as a server that says nothing.
class TextCase : public ::testing::Test {
protected:
    // Without this reset, a test that leaves Ascii or StrictRfc1459 in place would change how
    // later tests in the same process compare names.
    void TearDown() override { Text::setCaseMapping(Text::CaseMapping::Rfc1459); }
};

TEST_F(TextCase, NamesFollowTheServersCaseMapping) {
    struct Case {
        Text::CaseMapping mapping;
        const char *a, *b;
        bool equal;
    };
    const Case cases[] = {
        {Text::CaseMapping::Rfc1459, "Nick", "NICK", true},
        {Text::CaseMapping::Rfc1459, "a{b}|~", "A[B]\\^", true},
        {Text::CaseMapping::StrictRfc1459, "a{b}|", "A[B]\\", true},
        {Text::CaseMapping::StrictRfc1459, "x~", "X^", false},
        {Text::CaseMapping::Ascii, "a{", "A[", false},
        {Text::CaseMapping::Ascii, "Ab", "aB", true},
        // Letters beyond ASCII fold as Unicode says unless the server folds ASCII only.
        {Text::CaseMapping::Rfc1459, "#Привет", "#пРИВЕТ", true},
        {Text::CaseMapping::Rfc1459, "Ωμέγα", "ΩΜΈΓΑ", true},
        {Text::CaseMapping::Rfc1459, "#ёлка", "#ЁЛКА", true},
        {Text::CaseMapping::Ascii, "#Привет", "#привет", false},
        {Text::CaseMapping::Rfc1459, "#чат", "#чай", false},
        {Text::CaseMapping::Rfc1459, "😀a", "😀A", true},
        // A capital of another length is no fold: equal names have equal lengths.
        {Text::CaseMapping::Rfc1459, "ı", "I", false},
        {Text::CaseMapping::Rfc1459, "ß", "SS", false},
    };
    // The mapping is set before each row because all three checks below read it. upper() equality
    // and compareIgnoreCase()==0 are held to the same verdict as equalsIgnoreCase().
    for (const Case& c : cases) {
        Text::setCaseMapping(c.mapping);
        EXPECT_EQ(Text::equalsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(Text::upper(c.a) == Text::upper(c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(Text::compareIgnoreCase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
    }
}

TEST_F(TextCase, MappingNamesOf005) {
    EXPECT_EQ(Text::caseMappingFromName("ascii"), Text::CaseMapping::Ascii);
    EXPECT_EQ(Text::caseMappingFromName("strict-rfc1459"), Text::CaseMapping::StrictRfc1459);
    EXPECT_EQ(Text::caseMappingFromName("rfc1459"), Text::CaseMapping::Rfc1459);
    // A name the mapping list does not know, such as rfc7613, falls back to Rfc1459, the same
    // mapping the fixture restores.
    EXPECT_EQ(Text::caseMappingFromName("rfc7613"), Text::CaseMapping::Rfc1459);
}

TEST_F(TextCase, CompareOrdersByCodePoint) {
    EXPECT_LT(Text::compareIgnoreCase("abc", "ABD"), 0);
    // A string that is a prefix of the other sorts first, even when only a blank follows.
    EXPECT_LT(Text::compareIgnoreCase("ab", "AB "), 0);
    EXPECT_GT(Text::compareIgnoreCase("b", "A"), 0);
    // Cyrillic after Latin, Greek before Cyrillic, as their code points.
    EXPECT_LT(Text::compareIgnoreCase("z", "а"), 0);
    EXPECT_LT(Text::compareIgnoreCase("ω", "а"), 0);
    EXPECT_LT(Text::compareIgnoreCase("Аня", "боря"), 0);
}

TEST_F(TextCase, FindIgnoresCaseAndCountsBytes) {
    struct Case {
        const char *haystack, *needle;
        qsizetype from, at, length;
    };
    const Case cases[] = {
        {"Hello World", "WORLD", 0, 6, 5},
        {"Hello", "xyz", 0, -1, 5},
        {"abcabc", "ABC", 1, 3, 3},
        {"xxПРИВЕТ", "привет", 0, 2, 12},
        {"😀 Ωμέγα", "ΩΜΈΓΑ", 0, 5, 10},
        {"ай-ай АЙ", "ай", 3, 5, 4}, // from inside "й": on from the next character
        {"straße", "STRASSE", 0, -1, 7},
        // Brackets are not letters: text search keeps them apart.
        {"a{b", "A[B", 0, -1, 3},
    };
    for (const Case& c : cases) {
        qsizetype length = -1;
        // The reported length counts haystack bytes. With "xxПРИВЕТ" the match starts at byte 2
        // and spans 12 bytes, six two-byte letters. "straße" against "STRASSE" finds nothing,
        // since ß is not folded to SS.
        EXPECT_EQ(Text::indexOfIgnoreCase(c.haystack, c.needle, c.from, &length), c.at) << c.haystack;
        if (c.at >= 0) {
            EXPECT_EQ(length, c.length) << c.haystack;
        }
    }
    EXPECT_EQ(Text::folded("ПрИвЕт WORLD"), Text::folded("привет world"));
}

TEST(Text, Trim) {
    EXPECT_EQ(Text::trimmed("  a b \t\r\n"), QByteArray("a b"));
    EXPECT_EQ(Text::trimmed(" \t "), QByteArray());
    EXPECT_EQ(Text::trimmedLeft("  x "), QByteArray("x "));
    EXPECT_EQ(Text::trimmedRight("  x "), QByteArray("  x"));
    // A no-break space is a character of its own; its bytes are not blanks.
    EXPECT_EQ(Text::trimmed("\u00A0x\u00A0"), QByteArray("\u00A0x\u00A0"));
}

TEST(Text, ValidUtf8) {
    struct Case {
        QByteArray text;
        bool valid;
    };
    // The last case places the invalid byte after ten ASCII bytes, so validation must go on past a
    // long ASCII run.
    const Case cases[] = {
        {"", true},
        {"plain ASCII that runs past eight bytes", true},
        {"Привет, 世界 😀", true},
        {bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}), false}, // Windows-1251
        {bytes({0xC0, 0x80}), false},                         // over-long NUL
        {bytes({0xE0, 0x80, 0xAF}), false},                   // over-long '/'
        {bytes({0xED, 0xA0, 0x80}), false},                   // a surrogate
        {bytes({0xF4, 0x90, 0x80, 0x80}), false},             // past U+10FFFF
        {bytes({'a', 0xE2, 0x82}), false},                    // cut short
        {bytes({0x80}), false},                               // stray continuation
        {QByteArray("0123456789") + bytes({0xFF}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text::isValidUtf8(c.text), c.valid) << c.text.toHex().constData();
}

TEST(Text, CutsNeverSplitACharacter) {
    const QByteArray text = "aП😀b"; // 1 + 2 + 4 + 1 bytes
    // Each entry is the largest character boundary at or below the requested byte count. Asking
    // for 4, 5 or 6 bytes gives 3, because the four-byte emoji in bytes 3..6 would otherwise be
    // split. Asking for 9 is past the 8-byte text and gives 8.
    const qsizetype expected[] = {0, 1, 1, 3, 3, 3, 3, 7, 8, 8};
    for (qsizetype bytes = 0; bytes <= 9; ++bytes)
        EXPECT_EQ(Text::cutAt(text, bytes), expected[bytes]) << bytes;
    // characterStart moves back to the first byte of the character holding the offset: byte 5 is
    // inside the emoji and gives 3, and byte 2 is the second byte of П and gives 1.
    EXPECT_EQ(Text::characterStart(text, 5), 3);
    EXPECT_EQ(Text::characterStart(text, 2), 1);
}

TEST(Text, Utf16PositionsBothWays) {
    const QByteArray text = "aП😀b"; // units: a=0, П=1, 😀=2..3, b=4
    const Utf16Positions at(text);
    ASSERT_FALSE(at.isIdentity());
    // UTF-16 unit for each byte offset 0..8. Bytes inside a character report the unit where that
    // character starts, so bytes 3..6 of the emoji all give 2.
    const qsizetype units[] = {0, 1, 1, 2, 2, 2, 2, 4, 5};
    for (qsizetype byte = 0; byte <= text.size(); ++byte) {
        EXPECT_EQ(at.unitAt(byte), units[byte]) << byte;
        EXPECT_EQ(Text::utf16Position(text, Text::characterStart(text, byte)), units[byte]) << byte;
    }
    // The middle of a surrogate pair lands on the character's start.
    const qsizetype bytesOf[] = {0, 1, 3, 3, 7, 8};
    for (qsizetype unit = 0; unit <= 5; ++unit) {
        // Unit 3 is the second half of the emoji's surrogate pair and maps to byte 3, the emoji's
        // first byte, not to byte 7.
        EXPECT_EQ(at.byteAt(unit), bytesOf[unit]) << unit;
    }
    // byteOffset works without a prepared map and agrees with it: unit 4, the b, is at byte 7.
    EXPECT_EQ(Text::byteOffset(text, 4), 7);
    EXPECT_EQ(QString::fromUtf8(text).size(), 5);
    // ASCII-only text has equal byte and unit offsets, which isIdentity reports.
    EXPECT_TRUE(Utf16Positions("ascii").isIdentity());
}

} // namespace
