/*
 * Checks how FormatRenderer turns parsed formatting state into what a reader sees: one character's
 * style, a line's base colour, and runs of equal style over a whole line. attributesOf runs
 * FormatParser on a string of codes and reads the state of the one visible character after them.
 * The describe helpers print styles and lines as hex text, so a failed EXPECT_EQ shows both sides
 * readably. The Ansi mode gets the full table of cases, while the Colored and Monochrome modes are
 * checked to ignore the codes. renderUnformatted is checked to keep raw bytes untouched.
 */
#include "output/FormatRenderer.h"
#include "output/ColourClass.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Colours as 0xRRGGBB values; the expected styles in every case are spelled with these names
// rather than raw numbers.
constexpr Rgb kWhite = 0xFFFFFF, kBlack = 0x000000, kNavy = 0x000080, kGreen = 0x008000, kRed = 0xFF0000,
              kYellow = 0xFFFF00, kLime = 0x00FF00, kAqua = 0x00FFFF, kBlue = 0x0000FF;
// Background value meaning "none", and the default background of look, so a case that sets no
// background expects this.
constexpr int kNone = CharStyle::NoBackground;
// Because no rule produces this colour, an expected kLine proves the renderer fell back to the
// line colour passed in.
constexpr Rgb kLine = 0x606060; // a line colour no rule would invent

// Writes every field in hex into one string; bold and underline appear only when set, so two
// styles compare equal exactly when their strings do.
std::string describe(const CharStyle& s) {
    std::ostringstream out;
    out << std::hex << "colour " << s.colour << " background " << s.background << (s.bold ? " bold" : "")
        << (s.underline ? " underline" : "");
    return out.str();
}

// Fields go in CharStyle order: colour, background, bold, underline. The defaults describe plain
// text on no background.
CharStyle look(Rgb colour, int background = kNone, bool bold = false, bool underline = false) {
    return {colour, background, bold, underline};
}

// The attributes after parsing a line made only of codes followed by "x".
CharAttributes attributesOf(const QByteArray& codes) {
    // The trailing "x" gives the codes a visible character to apply to, so even empty codes yield
    // state: for "" the text is "x" and index 0 is read.
    const ParsedLine parsed = FormatParser::parse(codes + "x");
    return parsed.attributesAt(parsed.text.size() - 1);
}

// Only the background entry changes and the rest stays the default scheme. The rows' own names
// read "01" as a black window, "00" as white and "02" as navy.
ColorScheme schemeWithBackground(const QByteArray& entry) {
    ColorScheme scheme = Settings::defaultColorScheme();
    scheme[SchemeBackgroundEntry] = entry;
    return scheme;
}

// The default scheme: black background, aqua Text.
TEST(FormatRenderer, AnsiStyleTable) {
    // background defaults to "01", the black window, so only rows about the window colour name
    // one.
    struct Case {
        const char* what;
        QByteArray codes;
        CharStyle expected;
        QByteArray background = "01";
    };
    // Worked example: "\x03" "4,12" is red on blue. A bare "\x03" after it drops back to the line
    // colour. Reverse after that bare code swaps the kept numbers into blue on red, but reverse
    // right after a colour code leaves the line colour.
    const Case cases[] = {
        {"no codes keep the line colour", "", look(kLine)},
        {"red on blue",
         "\x03"
         "4,12",
         look(kRed, kBlue)},
        {"99 keeps the line colour",
         "\x03"
         "99",
         look(kLine)},
        {"same colour yellow gives black on yellow",
         "\x03"
         "8,8",
         look(kBlack, kYellow)},
        {"same colour navy gives white on navy",
         "\x03"
         "2,2",
         look(kWhite, kNavy)},
        {"black on the black window turns white",
         "\x03"
         "1",
         look(kWhite)},
        {"black on white stays black",
         "\x03"
         "1,0",
         look(kBlack, kWhite)},
        {"black on a white window stays black",
         "\x03"
         "1",
         look(kBlack), "00"},
        {"white on a white window turns black",
         "\x03"
         "0",
         look(kBlack), "00"},
        {"navy on a navy window turns white",
         "\x03"
         "2",
         look(kWhite), "02"},
        {"foreground above 15 is default",
         "\x03"
         "20",
         look(kLine)},
        {"both above 15 is default",
         "\x03"
         "20,40",
         look(kLine)},
        {"default foreground on green",
         "\x03"
         "20,3",
         look(kLine, kGreen)},
        {"green on a default background",
         "\x03"
         "3,20",
         look(kGreen)},
        {"bare code after colour: numbers no longer apply",
         "\x03"
         "4,12\x03",
         look(kLine)},
        {"reverse alone: window colour on Text colour", "\x16", look(kBlack, kAqua)},
        {"reverse takes the numbers kept after a bare code",
         "\x03"
         "4,12\x03\x16",
         look(kBlue, kRed)},
        {"reverse with a colour code changes nothing",
         "\x03"
         "4,12\x16",
         look(kLine)},
        {"bold and underline", "\x02\x1F", look(kLine, kNone, true, true)},
        {"bold with colour",
         "\x02\x03"
         "9",
         look(kLime, kNone, true)},
        {"plain overrides colour, bold and reverse",
         "\x02\x03"
         "4,12\x16\x0F",
         look(kLine)},
        {"plain twice brings them back", "\x02\x1F\x0F\x0F", look(kLine, kNone, true, true)},
        {"unreadable background entry counts as black",
         "\x03"
         "1",
         look(kWhite), "xx"},
    };
    // Each row runs in Ansi mode, the one mode that honours the codes, with kLine as the line's
    // own colour.
    for (const auto& c : cases) {
        const CharStyle got =
            FormatRenderer::style(attributesOf(c.codes), kLine, schemeWithBackground(c.background), ColourMode::Ansi);
        // Comparing descriptions instead of structs makes a failure print both styles, with the
        // row's name after them.
        EXPECT_EQ(describe(got), describe(c.expected)) << c.what;
    }
}

// busy sets bold, underline, reverse and red on blue at once. Colored drops all of it to the line
// colour, and Monochrome uses the scheme's aqua Text colour instead of kLine.
TEST(FormatRenderer, OtherModesIgnoreTheCodes) {
    const ColorScheme scheme = Settings::defaultColorScheme();
    const CharAttributes busy = attributesOf("\x02\x1F\x16\x03"
                                             "4,12");
    EXPECT_EQ(describe(FormatRenderer::style(busy, kLine, scheme, ColourMode::Colored)), describe(look(kLine)));
    EXPECT_EQ(describe(FormatRenderer::style(busy, kLine, scheme, ColourMode::Monochrome)), describe(look(kAqua)));
}

// Numbers in the palette give their colour in Colored and Ansi, while Monochrome gives the Text
// colour whatever the number. Out-of-range numbers (16, -1) give black here, and 0 gives white.
TEST(FormatRenderer, LineColourByMode) {
    const ColorScheme scheme = Settings::defaultColorScheme();
    struct Case {
        int number;
        ColourMode mode;
        Rgb expected;
    };
    const Case cases[] = {
        {9, ColourMode::Colored, kLime},   {9, ColourMode::Ansi, kLime},   {9, ColourMode::Monochrome, kAqua},
        {16, ColourMode::Colored, kBlack}, {-1, ColourMode::Ansi, kBlack}, {0, ColourMode::Colored, kWhite},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRenderer::lineColour(c.number, scheme, c.mode), c.expected) << c.number << " " << int(c.mode);
}

// Prints the text in brackets, then each run as start+length and its style, reusing the CharStyle
// describe through look.
std::string describe(const OutputLine& line) {
    std::ostringstream out;
    out << "[" << line.text.toStdString() << "]";
    for (const OutputRun& r : line.runs)
        out << " {" << r.start << "+" << r.length << " " << describe(look(r.colour, r.background, r.bold, r.underline))
            << "}";
    return out.str();
}

// renderLine removes the code bytes from the text and starts a new run only where the visible
// style changes; positions count visible characters only.
TEST(FormatRenderer, WholeLineRuns) {
    const ColorScheme scheme = Settings::defaultColorScheme();
    struct Run {
        qsizetype start, length;
        CharStyle style;
    };
    struct Case {
        const char* what;
        QByteArray line;
        ColourMode mode;
        QByteArray text;
        QList<Run> runs;
    };
    // Worked example: "a \x02bold\x02 \x03" "4,12rb" becomes "a bold rb". The runs are 0+2 plain,
    // 2+4 bold, 6+1 plain once bold is off, and 7+2 red on blue. Codes that change nothing
    // visible, or a tab in Monochrome, add no run.
    const Case cases[] = {
        {"plain text is one run", "hello", ColourMode::Ansi, "hello", {{0, 5, look(kLine)}}},
        {"codes split runs",
         "a \x02"
         "bold\x02 \x03"
         "4,12rb",
         ColourMode::Ansi,
         "a bold rb",
         {{0, 2, look(kLine)}, {2, 4, look(kLine, kNone, true)}, {6, 1, look(kLine)}, {7, 2, look(kRed, kBlue)}}},
        {"codes without a visible change do not split",
         "a\x03"
         "20b\x03"
         "99c\x0F\x0F"
         "d",
         ColourMode::Ansi,
         "abcd",
         {{0, 4, look(kLine)}}},
        {"Colored removes the codes into one run",
         "\x02"
         "a\x03"
         "4b",
         ColourMode::Colored,
         "ab",
         {{0, 2, look(kLine)}}},
        {"Monochrome uses Text",
         "\x1F"
         "a\tb",
         ColourMode::Monochrome,
         "ab",
         {{0, 2, look(kAqua)}}},
        {"only codes leave nothing",
         "\x02\x03"
         "4",
         ColourMode::Ansi,
         "",
         {}},
    };
    // The expected line is built from the rows by copying each Run's style into the OutputRun
    // fields.
    for (const auto& c : cases) {
        OutputLine expected;
        expected.text = c.text;
        for (const Run& r : c.runs)
            expected.runs.append(
                {r.start, r.length, r.style.colour, r.style.background, r.style.bold, r.style.underline});
        EXPECT_EQ(describe(FormatRenderer::renderLine(c.line, kLine, scheme, c.mode)), describe(expected)) << c.what;
    }
}

// renderUnformatted keeps every byte, control codes included, as one run in the given colour with
// no background. An empty input yields no runs at all.
TEST(FormatRenderer, UnformattedTextKeepsEveryByte) {
    const QByteArray raw = ":nick!u@h PRIVMSG #a :\x02"
                           "hi\x01";
    const OutputLine line = FormatRenderer::renderUnformatted(raw, kAqua);
    EXPECT_EQ(line.text, raw);
    ASSERT_EQ(line.runs.size(), 1);
    EXPECT_EQ(line.runs[0].length, raw.size());
    EXPECT_EQ(line.runs[0].colour, kAqua);
    EXPECT_EQ(line.runs[0].background, kNone);
    EXPECT_TRUE(FormatRenderer::renderUnformatted("", kAqua).runs.isEmpty());
}

} // namespace
