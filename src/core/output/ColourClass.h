#pragma once

#include "config/Settings.h"
#include "output/Palette.h"

#include <QByteArray>

// The classes every printed line belongs to. The value of each is its entry
// in a ColorScheme, in the scheme's table order.
enum class ColourClass : int {
    Text = 1,
    OtherText,
    Action,
    Ctcp,
    Invite,
    Join,
    Kick,
    Mode,
    Nick,
    Notice,
    Part,
    Quit,
    Topic,
    Highlight,
    Code000To199,
    Code200To299,
    Code300To399,
    Code400AndUp,
};

constexpr int ColourClassCount = 18;
constexpr int SchemeBackgroundEntry = 0;
constexpr int SchemeNameEntry = 19;

constexpr int schemeEntry(ColourClass colourClass) {
    return static_cast<int>(colourClass);
}
// 1..18 give their class; anything else gives Text.
ColourClass colourClassOfEntry(int entry);
// The class's name as the Options dialog shows it: "Text", "OtherText",
// ..., "000-199-Code", ">400-Code".
QByteArray colourClassName(ColourClass colourClass);

QByteArray schemeEntryText(const ColorScheme& scheme, ColourClass colourClass);
Rgb schemeColour(const ColorScheme& scheme, ColourClass colourClass);
// Behind views, the input line and the nick lists.
Rgb schemeBackground(const ColorScheme& scheme);
