#include "Palette.h"

#include <array>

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
    bool ok = false;
    const int number = entry.toInt(&ok, 10);
    return ok && isColourNumber(number) ? number : int(Black);
}
