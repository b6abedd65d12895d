#include "text/Cp1251.h"
#include "Bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, UpperCaseMapping) {
    struct Case {
        unsigned char in, out;
    };
    const Case cases[] = {
        {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {'[', '['},   // ASCII
        {0xE0, 0xC0}, {0xFF, 0xDF}, {0xDF, 0xDF}, {0xC0, 0xC0},               // а→А, я→Я, Я stays
        {0xB8, 0xA8},                                                         // ё→Ё
        {0xB3, 0xB2}, {0xBF, 0xAF}, {0xBA, 0xAA}, {0xB4, 0xA5}, {0xA2, 0xA1}, // і ї є ґ ў
        {0x90, 0x80}, {0x9A, 0x8A}, {0x9F, 0x8F}, {0xBC, 0xA3}, {0xBE, 0xBD}, // ђ љ џ ј ѕ
        {0xB5, 0xB5}, {0xB9, 0xB9}, {0x98, 0x98}, {0x00, 0x00}, {0xA0, 0xA0}, // µ № undefined NUL nbsp
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(Cp1251::toUpper(char(c.in))), c.out) << "byte " << int(c.in);
        if (c.in != c.out) {
            EXPECT_EQ(static_cast<unsigned char>(Cp1251::toLower(char(c.out))), c.in) << "byte " << int(c.out);
        }
    }
}

TEST(Cp1251, CaseInsensitiveCompareAndFind) {
    const QByteArray lowerRu = bytes({'#', 0xEA, 0xE0, 0xED, 0xE0, 0xEB, 0xB8}); // #канал ё
    const QByteArray upperRu = bytes({'#', 0xCA, 0xC0, 0xCD, 0xC0, 0xCB, 0xA8});
    EXPECT_TRUE(Cp1251::equalsIgnoreCase(lowerRu, upperRu));
    EXPECT_EQ(Cp1251::compareIgnoreCase(lowerRu, upperRu), 0);
    EXPECT_FALSE(Cp1251::equalsIgnoreCase("#abc", "#abd"));
    EXPECT_LT(Cp1251::compareIgnoreCase("abc", "ABD"), 0);
    EXPECT_LT(Cp1251::compareIgnoreCase("ab", "AB "), 0);
    // Cyrillic sorts after Latin: bytes compare unsigned.
    EXPECT_LT(Cp1251::compareIgnoreCase("z", bytes({0xE0})), 0);

    EXPECT_EQ(Cp1251::indexOfIgnoreCase(QByteArray("xx") + upperRu, lowerRu), 2);
    EXPECT_EQ(Cp1251::indexOfIgnoreCase("Hello World", "WORLD"), 6);
    EXPECT_EQ(Cp1251::indexOfIgnoreCase("Hello", "xyz"), -1);
    EXPECT_EQ(Cp1251::indexOfIgnoreCase("abcabc", "ABC", 1), 3);
}

TEST(Cp1251, Trim) {
    EXPECT_EQ(Cp1251::trimmed("  a b \t\r\n"), QByteArray("a b"));
    EXPECT_EQ(Cp1251::trimmed(" \t "), QByteArray());
    EXPECT_EQ(Cp1251::trimmedLeft("  x "), QByteArray("x "));
    EXPECT_EQ(Cp1251::trimmedRight("  x "), QByteArray("  x"));
    // 0xA0 (no-break space) is a character of its own, not a blank.
    EXPECT_EQ(Cp1251::trimmed(bytes({0xA0, 'x'})), bytes({0xA0, 'x'}));
}

TEST(Cp1251, UnicodeRoundTrip) {
    EXPECT_EQ(Cp1251::toUnicode(bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2})), QString::fromUtf8("Привет"));
    EXPECT_EQ(Cp1251::toUnicode(bytes({0xA8, 0xB8, 0x88, 0xB9})), QString::fromUtf8("Ёё€№"));
    EXPECT_EQ(Cp1251::fromUnicode(QString::fromUtf8("Ёж €")), bytes({0xA8, 0xE6, ' ', 0x88}));
    EXPECT_EQ(Cp1251::fromUnicode(QString::fromUtf8("日a😀")), QByteArray("?a?"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(Cp1251::fromUnicode(Cp1251::toUnicode(all)), all);
}

} // namespace
