#include "input/ColourPickerModel.h"
#include "config/LanguageTexts.h"
#include "config/Settings.h"

#include <gtest/gtest.h>

namespace {

using Mode = ColourPickerModel::Mode;

TEST(ColourPicker, CodeModeInsertsTheByteThenTwoDigits) {
    Settings s;
    s.foreColor = 3;
    ColourPickerModel picker(Mode::Code, s);
    EXPECT_EQ(picker.openingInsert(), "\x03");
    EXPECT_EQ(s.foreColor, 3) << "code mode leaves the line colour alone";
    struct Case {
        int number;
        QByteArray insert;
    };
    // One digit would let a digit typed next change the colour.
    for (const Case& c : {Case{4, "04"}, Case{0, "00"}, Case{12, "12"}, Case{15, "15"}}) {
        ColourPickerModel fresh(Mode::Code, s);
        const ColourPickerModel::Step step = fresh.choose(c.number);
        EXPECT_EQ(step.insert, c.insert);
        EXPECT_TRUE(step.close);
    }
    const ColourPickerModel::Step none = picker.choose(16);
    EXPECT_TRUE(none.insert.isEmpty());
    EXPECT_FALSE(none.close);
}

TEST(ColourPicker, LineColourModeTakesForegroundThenBackground) {
    struct Case {
        QList<int> chosen;
        int fore;
        int back;
        bool closed;
    };
    const Case cases[] = {
        {{4, 1}, 4, 1, true},
        {{4}, 4, -1, false},
        {{}, -1, -1, false}, // closing at once: no line colour, whatever there was
    };
    for (const Case& c : cases) {
        Settings s;
        s.foreColor = 9;
        s.backColor = 2;
        ColourPickerModel picker(Mode::LineColour, s);
        EXPECT_TRUE(picker.openingInsert().isEmpty());
        bool closed = false;
        for (int n : c.chosen)
            closed = picker.choose(n).close;
        EXPECT_EQ(s.foreColor, c.fore);
        EXPECT_EQ(s.backColor, c.back);
        EXPECT_EQ(closed, c.closed);
    }
}

TEST(ColourPicker, DigitKeysAndCaptions) {
    struct Case {
        int digit;
        bool shift;
        int colour;
    };
    const Case cases[] = {{3, true, 13}, {8, false, 8}, {0, true, 10},  {5, true, 15},
                          {7, true, -1}, {0, false, 0}, {-1, false, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ColourPickerModel::colourForDigit(c.digit, c.shift), c.colour) << c.digit << c.shift;

    Settings s;
    LanguageTexts language;
    ColourPickerModel picker(Mode::LineColour, s);
    EXPECT_EQ(picker.caption(language), "Foreground (close for auto)");
    picker.choose(2);
    EXPECT_EQ(picker.caption(language), "Background (close for auto)");
    language.setSection("Colors", {"A", "B"});
    EXPECT_EQ(picker.caption(language), "Background (close for auto)") << "all three texts or none";
    language.setSection("Colors", {"A", "B", "C"});
    EXPECT_EQ(picker.caption(language), "C");
    EXPECT_EQ(ColourPickerModel(Mode::Code, s).caption(language), "A");
}

} // namespace
