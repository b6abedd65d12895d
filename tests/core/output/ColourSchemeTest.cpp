#include "output/ColourClass.h"
#include "output/ColourMode.h"
#include "output/ColourTag.h"
#include "output/Palette.h"

#include <gtest/gtest.h>

namespace {

TEST(Palette, SixteenColours) {
    const Rgb expected[16] = {0xFFFFFF, 0x000000, 0x000080, 0x008000, 0xFF0000, 0x800000, 0x800080, 0xFF7F00,
                              0xFFFF00, 0x00FF00, 0x008080, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x606060, 0xC0C0C0};
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(Palette::colour(n), expected[n]) << n;
    EXPECT_EQ(Palette::colour(16), 0x000000u);
    EXPECT_EQ(Palette::colour(-1), 0x000000u);
    EXPECT_EQ(Palette::colour(255), 0x000000u);
}

TEST(Palette, SchemeEntryLookup) {
    struct Case {
        QByteArray entry;
        int number;
    };
    const Case cases[] = {
        {"07", 7}, {"15", 15}, {"0", 0}, {"00", 0}, {"16", 1}, {"-1", 1}, {"ab", 1}, {"", 1}, {"4x", 1}, {"99", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Palette::entryNumber(c.entry), c.number) << c.entry.toStdString();
    EXPECT_EQ(Palette::entryColour("12"), 0x0000FFu);
    EXPECT_EQ(Palette::entryColour("nope"), 0x000000u);
}

TEST(ColourClass, TableOrderAndNames) {
    const char* names[18] = {"Text",  "OtherText", "Action",       "CTCP",         "Invite",       "Join",
                             "Kick",  "Mode",      "Nick",         "Notice",       "Part",         "Quit",
                             "Topic", "Highlight", "000-199-Code", "200-299-Code", "300-399-Code", ">400-Code"};
    for (int entry = 1; entry <= ColourClassCount; ++entry)
        EXPECT_EQ(colourClassName(colourClassOfEntry(entry)), QByteArray(names[entry - 1])) << entry;
    EXPECT_EQ(schemeEntry(ColourClass::Ctcp), 4);
    EXPECT_EQ(schemeEntry(ColourClass::Highlight), 14);
    EXPECT_EQ(schemeEntry(ColourClass::Code400AndUp), 18);
    EXPECT_EQ(colourClassOfEntry(0), ColourClass::Text);
    EXPECT_EQ(colourClassOfEntry(19), ColourClass::Text);
}

TEST(ColourClass, SchemeColours) {
    ColorScheme scheme = Settings::defaultColorScheme();
    EXPECT_EQ(schemeBackground(scheme), 0x000000u);
    EXPECT_EQ(schemeColour(scheme, ColourClass::Text), 0x00FFFFu);
    EXPECT_EQ(schemeColour(scheme, ColourClass::Highlight), 0xFF7F00u);
    EXPECT_EQ(schemeColour(scheme, ColourClass::Code400AndUp), 0xFF0000u);
    scheme[schemeEntry(ColourClass::Notice)] = "junk";
    EXPECT_EQ(schemeColour(scheme, ColourClass::Notice), 0x000000u);
    // A value cast from outside the enumeration stays inside the scheme.
    EXPECT_EQ(schemeEntryText(scheme, static_cast<ColourClass>(19)), scheme[1]);
}

TEST(ColourMode, StoredValues) {
    EXPECT_EQ(colourModeFromSetting(0), ColourMode::Monochrome);
    EXPECT_EQ(colourModeFromSetting(1), ColourMode::Colored);
    EXPECT_EQ(colourModeFromSetting(2), ColourMode::Ansi);
    EXPECT_EQ(colourModeFromSetting(3), ColourMode::Colored);
    EXPECT_EQ(colourModeFromSetting(-1), ColourMode::Colored);
}

TEST(ColourTag, Make) {
    const ColorScheme scheme = Settings::defaultColorScheme();
    EXPECT_EQ(ColourTag::make(scheme, ColourClass::Join), ":00:");
    EXPECT_EQ(ColourTag::make(scheme, ColourClass::OtherText), ":09:");
    EXPECT_EQ(ColourTag::make(scheme, ColourClass::Code300To399), ":13:");
    struct Case {
        QByteArray entry;
        QByteArray tag;
    };
    // A hand-edited entry still gives a four-character tag of the colour the
    // scheme paints with.
    const Case cases[] = {{"07", ":07:"}, {"16", ":16:"}, {"7", ":07:"}, {"x", ":01:"}, {"123", ":01:"}, {"", ":01:"}};
    for (const auto& c : cases)
        EXPECT_EQ(ColourTag::make(c.entry), c.tag) << c.entry.toStdString();
}

TEST(ColourTag, Parse) {
    struct Case {
        QByteArray line;
        bool tagged;
        int number;
        QByteArray rest;
    };
    const Case cases[] = {
        {":09:hello", true, 9, "hello"}, {":13::x", true, 13, ":x"},   {":ab:text", true, 0, "text"},
        {":-1:x", true, -1, "x"},        {":09:", true, 9, ""},        {":0:x", false, 0, ":0:x"},
        {":09", false, 0, ":09"},        {"plain", false, 0, "plain"}, {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        const ColourTag::Parsed p = ColourTag::parse(c.line);
        EXPECT_EQ(p.tagged, c.tagged) << c.line.toStdString();
        EXPECT_EQ(p.colourNumber, c.number) << c.line.toStdString();
        EXPECT_EQ(p.rest, c.rest) << c.line.toStdString();
    }
}

} // namespace
