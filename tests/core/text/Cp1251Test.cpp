/*
 * Checks the Windows-1251 conversions in Cp1251, both through QString and directly to and from the
 * program's UTF-8. Every one of the 256 bytes must survive a round trip. Characters outside the
 * code page become '?', or from UTF-8 an ASCII look-alike where one exists.
 */
#include "text/Cp1251.h"
#include "Bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, UnicodeRoundTrip) {
    EXPECT_EQ(Cp1251::toUnicode(bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2})), QString::fromUtf8("Привет"));
    EXPECT_EQ(Cp1251::toUnicode(bytes({0xA8, 0xB8, 0x88, 0xB9})), QString::fromUtf8("Ёё€№"));
    EXPECT_EQ(Cp1251::fromUnicode(QString::fromUtf8("Ёж €")), bytes({0xA8, 0xE6, ' ', 0x88}));
    EXPECT_EQ(Cp1251::fromUnicode(QString::fromUtf8("日a😀")), QByteArray("?a?"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(Cp1251::fromUnicode(Cp1251::toUnicode(all)), all);
    // Through the program's UTF-8 and back, every byte survives too.
    EXPECT_EQ(Cp1251::fromUtf8(Cp1251::toUtf8(all)), all);
    // The direct UTF-8 path must agree byte for byte with decoding to QString and then encoding
    // that as UTF-8.
    EXPECT_EQ(Cp1251::toUtf8(all), Cp1251::toUnicode(all).toUtf8());
}

TEST(Cp1251, Utf8EdgesKeepAsciiAndLookAlikes) {
    EXPECT_EQ(Cp1251::toUtf8("plain #chan"), QByteArray("plain #chan"));
    EXPECT_EQ(Cp1251::toUtf8(bytes({0xCF, 0xF0, 0xE8})), QByteArray("При"));
    EXPECT_EQ(Cp1251::fromUtf8("Привет"), bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}));
    EXPECT_EQ(Cp1251::fromUtf8("café 😀 straße"), QByteArray("cafe ? strasse"));
}

} // namespace
