#pragma once

#include "config/Settings.h"
#include "output/ColourMode.h"
#include "output/FormatParser.h"
#include "output/OutputLine.h"
#include "output/Palette.h"

// How one character looks in a view.
struct CharStyle {
    static constexpr int NoBackground = -1; // the view's own background shows

    Rgb colour = 0;
    int background = NoBackground; // 0xRRGGBB
    bool bold = false;             // in addition to the view's font style
    bool underline = false;

    friend bool operator==(const CharStyle&, const CharStyle&) = default;
};

// Turns parsed formatting into what a view appends: runs of text that share
// colour, background, bold and underline.
class FormatRenderer {
public:
    // The colour a line is printed in before the codes act: the scheme's
    // Text colour in Monochrome mode, else the palette colour of the line's
    // colour number (black outside 0..15).
    static Rgb lineColour(int colourNumber, const ColorScheme& scheme, ColourMode mode);

    // The look of one character. Outside Ansi mode the codes have no visible
    // effect: every character has the line colour (Text in Monochrome).
    static CharStyle style(const CharAttributes& attributes, Rgb lineColour, const ColorScheme& scheme,
                           ColourMode mode);

    static OutputLine render(const ParsedLine& parsed, Rgb lineColour, const ColorScheme& scheme, ColourMode mode);
    // parse() then render().
    static OutputLine renderLine(const QByteArray& line, Rgb lineColour, const ColorScheme& scheme, ColourMode mode);
    // Text shown as it stands in one colour (the Debug output mode).
    static OutputLine renderUnformatted(const QByteArray& text, Rgb colour);
};
