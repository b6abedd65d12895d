// The formatting codes of IRC text: parsing, stripping and rendering a line
// in each colour mode, with scheme entries that may be anything a settings
// file holds. A view lays out the runs it is given, so runs that leave a gap,
// overlap or run past the text break the window, not just the colours.
#include "FuzzInput.h"
#include "FuzzRules.h"
#include "output/ColourClass.h"
#include "output/FormatParser.h"
#include "output/FormatRenderer.h"

#include <algorithm>

namespace {

bool hasControlBytes(const QByteArray& text) {
    return std::any_of(text.cbegin(), text.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool isStoredColour(quint8 value) {
    return value <= 98 || value == CharAttributes::DefaultColour;
}

void checkSpans(const ParsedLine& parsed) {
    qsizetype next = 0;
    for (qsizetype i = 0; i < parsed.spans.size(); ++i) {
        const AttributeSpan& span = parsed.spans.at(i);
        FUZZ_RULE(span.start == next && span.length > 0, "spans cover the text in order without gaps");
        FUZZ_RULE(i == 0 || parsed.spans.at(i - 1).attributes != span.attributes, "neighbouring spans differ");
        FUZZ_RULE(isStoredColour(span.attributes.foreground) && isStoredColour(span.attributes.background),
                  "colours are 0..98 as written or the default");
        next += span.length;
    }
    FUZZ_RULE(next == parsed.text.size(), "spans end where the text ends");
    for (const AttributeSpan& span : parsed.spans)
        for (qsizetype i = span.start; i < span.start + span.length; ++i)
            FUZZ_RULE(parsed.attributesAt(i) == span.attributes,
                      "attributesAt() gives the attributes of the span holding the character");
    FUZZ_RULE(parsed.attributesAt(parsed.text.size()) == CharAttributes{} &&
                  parsed.attributesAt(-1) == CharAttributes{},
              "outside the text the attributes are the defaults");
}

struct ScannedRuns {
    QList<AttributeSpan> runs;
};

// The one-pass scan must describe the same line as parse(): its runs, with
// equal neighbours joined, are the spans.
void checkScanRuns(const QByteArray& line, const ParsedLine& parsed) {
    QByteArray text(line.size(), '\0');
    ScannedRuns scanned;
    const qsizetype length = FormatParser::scanRuns(
        line, text.data(),
        [](void* context, qsizetype start, qsizetype count, const CharAttributes& attributes) {
            auto& runs = static_cast<ScannedRuns*>(context)->runs;
            if (!runs.isEmpty() && runs.last().attributes == attributes &&
                runs.last().start + runs.last().length == start)
                runs.last().length += count;
            else
                runs.append({start, count, attributes});
        },
        &scanned);
    text.truncate(length);
    FUZZ_RULE(text == parsed.text, "scanRuns() writes the text parse() gives");
    FUZZ_RULE(scanned.runs == parsed.spans, "scanRuns() reports the spans parse() gives");
}

void checkRuns(const OutputLine& rendered) {
    qsizetype next = 0;
    for (const OutputRun& run : rendered.runs) {
        FUZZ_RULE(run.start == next && run.length > 0, "runs cover the text in order without gaps");
        next += run.length;
    }
    FUZZ_RULE(next == rendered.text.size(), "runs end where the text ends");
}

void checkRendering(const QByteArray& line, const ParsedLine& parsed, Rgb lineColour, const ColorScheme& scheme,
                    ColourMode mode) {
    const OutputLine rendered = FormatRenderer::render(parsed, lineColour, scheme, mode);
    FUZZ_RULE(rendered.text == parsed.text, "the rendered text is the parsed text");
    checkRuns(rendered);
    FUZZ_RULE(FormatRenderer::renderLine(line, lineColour, scheme, mode) == rendered,
              "renderLine() gives what render(parse()) gives");
    qsizetype runIndex = 0;
    for (qsizetype i = 0; i < rendered.text.size(); ++i) {
        const CharStyle style = FormatRenderer::style(parsed.attributesAt(i), lineColour, scheme, mode);
        while (rendered.runs.at(runIndex).start + rendered.runs.at(runIndex).length <= i)
            ++runIndex;
        const OutputRun& run = rendered.runs.at(runIndex);
        FUZZ_RULE(run.colour == style.colour && run.background == style.background && run.bold == style.bold &&
                      run.underline == style.underline,
                  "each character is drawn in the style of its attributes");
        if (mode != ColourMode::Ansi) {
            const Rgb expected = mode == ColourMode::Monochrome ? schemeColour(scheme, ColourClass::Text) : lineColour;
            FUZZ_RULE(style.colour == expected && style.background == CharStyle::NoBackground && !style.bold &&
                          !style.underline,
                      "outside ANSI mode the codes have no visible effect");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int modeSetting = static_cast<qint8>(input.byte());
    const int colourNumber = static_cast<qint8>(input.byte());
    const quint8 entryLengths = input.byte();
    ColorScheme scheme = Settings::defaultColorScheme();
    scheme[schemeEntry(ColourClass::Text)] = input.take(entryLengths & 3);
    scheme[SchemeBackgroundEntry] = input.take((entryLengths >> 2) & 3);
    const QByteArray line = input.rest();

    const ParsedLine parsed = FormatParser::parse(line);
    FUZZ_RULE(!hasControlBytes(parsed.text), "no byte below 0x20 reaches a view");
    FUZZ_RULE(parsed.text.size() <= line.size(), "parsing never adds characters");
    FUZZ_RULE(FormatParser::strip(line) == parsed.text, "strip() gives the text parse() gives");
    FUZZ_RULE(FormatParser::strip(parsed.text) == parsed.text, "stripped text has nothing left to strip");
    FUZZ_RULE(!hasControlBytes(StripCodes(line)), "the highlight stripping leaves no code behind");
    checkSpans(parsed);
    checkScanRuns(line, parsed);

    const ColourMode mode = colourModeFromSetting(modeSetting);
    const Rgb lineColour = FormatRenderer::lineColour(colourNumber, scheme, mode);
    if (mode != ColourMode::Monochrome && !Palette::isColourNumber(colourNumber))
        FUZZ_RULE(lineColour == Palette::colour(Palette::Black), "a colour number outside 0..15 is black");
    for (const ColourMode each : {ColourMode::Monochrome, ColourMode::Colored, ColourMode::Ansi})
        checkRendering(line, parsed, lineColour, scheme, each);

    const OutputLine unformatted = FormatRenderer::renderUnformatted(line, lineColour);
    FUZZ_RULE(unformatted.text == line, "unformatted text is shown as it stands");
    checkRuns(unformatted);
    for (const OutputRun& run : unformatted.runs)
        FUZZ_RULE(run.colour == lineColour, "unformatted text has one colour");
    return 0;
}
