#include "output/WindowOpacity.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowOpacity, StepsOfTwoNeverPastEitherEnd) {
    struct Case {
        int from;
        int up;
        int down;
    };
    const Case cases[] = {
        {255, 255, 253}, {253, 255, 251}, {254, 255, 252}, // 254 from the file goes to 255, not past
        {3, 5, 1},       {1, 3, 1},       {2, 4, 0},       {0, 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowOpacity::increased(c.from), c.up) << c.from;
        EXPECT_EQ(WindowOpacity::decreased(c.from), c.down) << c.from;
    }
    EXPECT_EQ(WindowOpacity::percentText(128), " 50%");
    EXPECT_EQ(WindowOpacity::percentText(255), " 100%");
    EXPECT_EQ(WindowOpacity::trayTip(QString(80, QLatin1Char('t'))).size(), 63);
}

} // namespace
