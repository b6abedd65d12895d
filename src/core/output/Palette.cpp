/*
 * Maps colour numbers and stored scheme entries to 0xRRGGBB colours from a sixteen-entry table
 * kept in the order of the Colour enum. Any number outside 0..15 falls back to black. It also
 * computes the contrast ratio of two colours from their relative luminance.
 */
#include "Palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<Rgb, Palette::Count> kColours = {
    0xFFFFFF, 0x000000, 0x000080, 0x008000, 0xFF0000, 0x800000, 0x800080, 0xFF7F00,
    0xFFFF00, 0x00FF00, 0x008080, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x606060, 0xC0C0C0,
};

} // namespace

Rgb Palette::colour(int number) {
    return isColourNumber(number) ? kColours[number] : kColours[Black];
}

int Palette::entryNumber(const QByteArray& entry) {
    // Stored entries are one or two digits; they are read for every line.
    if (entry.size() == 2 && entry[0] >= '0' && entry[0] <= '9' && entry[1] >= '0' && entry[1] <= '9') {
        // Two digits are read directly without calling toInt: "07" gives 7. "16" gives 16, which
        // fails the range check and so yields Black.
        const int number = (entry[0] - '0') * 10 + (entry[1] - '0');
        return isColourNumber(number) ? number : int(Black);
    }
    bool ok = false;
    // Other forms go through toInt. "3" gives 3, while "x" leaves ok false and gives black.
    const int number = entry.toInt(&ok, 10);
    return ok && isColourNumber(number) ? number : int(Black);
}

namespace {
double luminance(Rgb rgb) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        // The sRGB channel is made linear: small values are scaled down, larger ones go through
        // the 2.4 power. A channel of 255 gives c = 1, which maps to 1.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}
} // namespace

double Palette::contrast(Rgb one, Rgb other) {
    const double a = luminance(one);
    const double b = luminance(other);
    // The 0.05 keeps the ratio finite for black: white against black gives 1.05 / 0.05 = 21, and
    // equal colours give 1. Argument order does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
