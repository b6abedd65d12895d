/*
 * Turns code-free text and its attribute spans into an OutputLine of coloured runs. The line
 * colour comes from the tag's number, or the scheme's Text colour in Monochrome. In Ansi mode each
 * span is styled by styleWith; in the other modes one run covers the whole line. renderLine() does
 * parse and render in one pass through FormatParser::scanRuns, and appendRun() merges neighbouring
 * runs whose look matches.
 */
#include "FormatRenderer.h"

#include "output/ColourClass.h"

namespace {

// Numbers outside the palette (16..98 and the default) count as default.
int paletteNumber(quint8 value) {
    // 20 gives -1, which the style rules treat like the default colour.
    return Palette::isColourNumber(value) ? value : -1;
}

// The text colour that stays readable on `window`: white on the dark palette
// colours 1..7, black on anything else.
Rgb contrastColour(Rgb window) {
    // Colours are compared as RGB values, so a scheme background equal to one of the dark palette
    // colours gets white text.
    for (int n = Palette::Black; n <= Palette::Orange; ++n)
        if (Palette::colour(n) == window)
            return Palette::colour(Palette::White);
    return Palette::colour(Palette::Black);
}

void appendRun(OutputLine& out, qsizetype start, qsizetype length, const CharStyle& style) {
    // Spans that differ only in attributes that map to the same style, such as reverse under a
    // colour code, end up as one run.
    if (length <= 0)
        return;
    if (!out.runs.isEmpty()) {
        OutputRun& last = out.runs.last();
        if (last.start + last.length == start && last.colour == style.colour && last.background == style.background &&
            last.bold == style.bold && last.underline == style.underline) {
            last.length += length;
            return;
        }
    }
    out.runs.append({start, length, style.colour, style.background, style.bold, style.underline});
}

// The scheme colours every character's look depends on, read once per line.
struct SchemeColours {
    Rgb text;
    Rgb window;
};

// Reverse without a colour code draws text in the background number's colour (or the window
// colour) on the foreground number's colour (or the scheme Text colour).
CharStyle styleWith(const CharAttributes& a, Rgb lineColour, const SchemeColours& colours, ColourMode mode) {
    CharStyle s;
    s.colour = mode == ColourMode::Monochrome ? colours.text : lineColour;
    // Plain restores the line's own look and overrides everything else.
    if (mode != ColourMode::Ansi || a.plain)
        return s;

    s.bold = a.bold;
    s.underline = a.underline;
    const int f = paletteNumber(a.foreground);
    const int b = paletteNumber(a.background);
    const Rgb window = colours.window;

    if (a.reverse && !a.colourSet) {
        s.colour = b >= 0 ? Palette::colour(b) : window;
        s.background = static_cast<int>(f >= 0 ? Palette::colour(f) : colours.text);
    } else if (a.colourSet && !a.reverse) {
        // When both are -1 nothing changes and the line colour stays.
        if (f == b) {
            // Same colour on same colour would be invisible: keep the
            // background and write on it in white or black.
            if (b >= 0) {
                s.colour =
                    Palette::colour(b >= Palette::Black && b <= Palette::Orange ? Palette::White : Palette::Black);
                s.background = static_cast<int>(Palette::colour(b));
            }
        } else {
            if (f >= 0) {
                // Foreground equal to the window with no background of another colour would
                // vanish, so the contrast colour is used.
                const bool lost = Palette::colour(f) == window && (b < 0 || Palette::colour(b) == window);
                s.colour = lost ? contrastColour(window) : Palette::colour(f);
            }
            if (b >= 0)
                s.background = static_cast<int>(Palette::colour(b));
        }
    }
    // Reverse together with a colour code changes no colour.
    return s;
}

SchemeColours schemeColours(const ColorScheme& scheme) {
    // Read once per line rather than once per span.
    return {schemeColour(scheme, ColourClass::Text), schemeBackground(scheme)};
}

} // namespace

Rgb FormatRenderer::lineColour(int colourNumber, const ColorScheme& scheme, ColourMode mode) {
    // Monochrome ignores the tag's number.
    return mode == ColourMode::Monochrome ? schemeColour(scheme, ColourClass::Text) : Palette::colour(colourNumber);
}

CharStyle FormatRenderer::style(const CharAttributes& a, Rgb lineColour, const ColorScheme& scheme, ColourMode mode) {
    return styleWith(a, lineColour, schemeColours(scheme), mode);
}

OutputLine FormatRenderer::render(const ParsedLine& parsed, Rgb lineColour, const ColorScheme& scheme,
                                  ColourMode mode) {
    OutputLine out;
    out.text = parsed.text;
    out.runs.reserve(mode == ColourMode::Ansi ? parsed.spans.size() : 1);
    const SchemeColours colours = schemeColours(scheme);
    if (mode != ColourMode::Ansi) {
        // Outside Ansi the spans are ignored and default attributes give the line's own look.
        appendRun(out, 0, out.text.size(), styleWith({}, lineColour, colours, mode));
        return out;
    }
    for (const AttributeSpan& span : parsed.spans)
        appendRun(out, span.start, span.length, styleWith(span.attributes, lineColour, colours, mode));
    return out;
}

OutputLine FormatRenderer::renderLine(const QByteArray& line, Rgb lineColour, const ColorScheme& scheme,
                                      ColourMode mode) {
    // What render(parse(line)) gives, without the list of spans between:
    // every received line passes here.
    struct Context {
        OutputLine out;
        SchemeColours colours;
        Rgb lineColour;
        ColourMode mode;
        CharAttributes last;
        CharStyle lastStyle;
        bool first = true;
    } c{{}, schemeColours(scheme), lineColour, mode, {}, {}, true};
    // The stripped text is never longer than the line, so this size is enough; it is cut to the
    // written length below.
    c.out.text.resize(line.size());
    c.out.runs.reserve(mode == ColourMode::Ansi ? 8 : 1);
    const qsizetype length = FormatParser::scanRuns(
        line, c.out.text.data(),
        [](void* context, qsizetype start, qsizetype count, const CharAttributes& attributes) {
            Context& c = *static_cast<Context*>(context);
            if (c.mode != ColourMode::Ansi)
                return;
            // styleWith runs only when the attributes change from the previous stretch.
            if (c.first || attributes != c.last) {
                c.lastStyle = styleWith(attributes, c.lineColour, c.colours, c.mode);
                c.last = attributes;
                c.first = false;
            }
            appendRun(c.out, start, count, c.lastStyle);
        },
        &c);
    c.out.text.truncate(length);
    if (mode != ColourMode::Ansi)
        appendRun(c.out, 0, length, styleWith({}, lineColour, c.colours, mode));
    return std::move(c.out);
}

OutputLine FormatRenderer::renderUnformatted(const QByteArray& text, Rgb colour) {
    OutputLine out;
    out.text = text;
    CharStyle s;
    s.colour = colour;
    // Empty text gets no run, since appendRun skips zero length.
    appendRun(out, 0, text.size(), s);
    return out;
}
