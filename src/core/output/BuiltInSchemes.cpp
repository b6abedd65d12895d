#include "output/BuiltInSchemes.h"

#include "output/Palette.h"

#include <algorithm>
#include <cmath>

const QList<ColorScheme>& BuiltInSchemes::all() {
    // Background, Text, OtherText, Action, Ctcp, Invite, Join, Kick, Mode,
    // Nick, Notice, Part, Quit, Topic, Highlight, the four numeric-code
    // classes, name. Only palette colours that stay readable on the
    // background are used: no navy, purple or green on black, no red or
    // pink on white.
    static const QList<ColorScheme> schemes = {
        {"01", "15", "00", "13", "04", "11", "09", "04", "11", "08",
         "07", "11", "11", "09", "08", "15", "15", "15", "04", "Quorvel Dark"},
        {"00", "01", "02", "12", "05", "10", "03", "05", "02", "02",
         "06", "14", "14", "03", "06", "14", "14", "01", "05", "Quorvel Light"},
    };
    return schemes;
}

namespace {
double luminance(Rgb rgb) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}
} // namespace

double BuiltInSchemes::contrast(int paletteNumber, int otherNumber) {
    const double a = luminance(Palette::colour(paletteNumber));
    const double b = luminance(Palette::colour(otherNumber));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
