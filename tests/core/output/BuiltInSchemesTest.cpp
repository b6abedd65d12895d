#include "output/BuiltInSchemes.h"
#include "output/ColourClass.h"
#include "output/Palette.h"

#include <QSet>
#include <gtest/gtest.h>

// Every class of a built-in scheme must be readable on its background: the
// WCAG "AA" ratio for normal text.
TEST(BuiltInSchemes, EveryColourIsReadableOnTheBackground) {
    ASSERT_FALSE(BuiltInSchemes::all().isEmpty());
    QSet<QByteArray> names{Settings::defaultColorScheme()[SchemeNameEntry]};
    for (const ColorScheme& scheme : BuiltInSchemes::all()) {
        const QByteArray name = scheme[SchemeNameEntry];
        EXPECT_FALSE(names.contains(name)) << name.constData() << " is not unique";
        names.insert(name);
        bool ok = false;
        const int background = scheme[SchemeBackgroundEntry].toInt(&ok);
        ASSERT_TRUE(ok && Palette::isColourNumber(background)) << name.constData();
        for (int entry = 1; entry <= ColourClassCount; ++entry) {
            const int colour = scheme[size_t(entry)].toInt(&ok);
            ASSERT_TRUE(ok && Palette::isColourNumber(colour)) << name.constData() << " entry " << entry;
            EXPECT_GE(Palette::contrast(Palette::colour(colour), Palette::colour(background)), 4.5)
                << name.constData() << ": " << colourClassName(static_cast<ColourClass>(entry)).constData();
        }
    }
}

TEST(Palette, ContrastFollowsTheWcagFormula) {
    struct Case {
        int a, b;
        double expected;
    };
    // White on black is the full 21:1; red on white is the known 4.0:1.
    for (const Case& c : {Case{0, 1, 21.0}, Case{1, 0, 21.0}, Case{4, 0, 4.0}, Case{14, 14, 1.0}})
        EXPECT_NEAR(Palette::contrast(Palette::colour(c.a), Palette::colour(c.b)), c.expected, 0.01)
            << c.a << " on " << c.b;
}
