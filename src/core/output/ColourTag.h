#pragma once

#include "config/Settings.h"
#include "output/ColourClass.h"

#include <QByteArray>

// The colour prefix of every display line: ":" + two-character colour
// number + ":", for example ":09:".
class ColourTag {
public:
    struct Parsed {
        bool tagged = false;
        int colourNumber = 0; // 0 when there is no tag or its number is not a number
        QByteArray rest;      // the line after the tag (the whole line without one)
    };

    // The tag of a line of `colourClass` in `scheme`.
    static QByteArray make(const ColorScheme& scheme, ColourClass colourClass);
    // The tag for a scheme entry text. An entry that is not two digits (a
    // hand-edited "7", say) is written as the two-digit number it stands for,
    // so the tag always has its four characters.
    static QByteArray make(const QByteArray& entry);

    static Parsed parse(const QByteArray& line);
    // Whether the line starts with a tag; its number (0 when not a number)
    // goes to `colourNumber`. Copies nothing.
    static bool read(const QByteArray& line, int* colourNumber);
};
