#pragma once

#include <QByteArray>
#include <QtGlobal>

// A colour as 0xRRGGBB: what OutputRun carries and QColor(QRgb) takes.
using Rgb = quint32;

// The 16 colours that colour numbers, scheme entries and formatting codes
// refer to.
class Palette {
public:
    static constexpr int Count = 16;
    enum Colour : int {
        White,
        Black,
        Navy,
        Green,
        Red,
        Maroon,
        Purple,
        Orange,
        Yellow,
        Lime,
        Teal,
        Aqua,
        Blue,
        Fuchsia,
        DarkGrey,
        Silver,
    };

    static bool isColourNumber(int number) { return number >= 0 && number < Count; }
    // A number outside 0..15 gives black.
    static Rgb colour(int number);
    // A scheme entry is read as a decimal number; one that is not a number
    // or lies outside 0..15 stands for black.
    static int entryNumber(const QByteArray& entry);
    static Rgb entryColour(const QByteArray& entry) { return colour(entryNumber(entry)); }
    // WCAG contrast ratio of two colours, 1..21 (4.5 reads as normal text).
    static double contrast(Rgb one, Rgb other);
};
