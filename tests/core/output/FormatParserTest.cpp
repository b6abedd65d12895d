#include "output/FormatParser.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One expected stretch: its text and the attributes all its characters have.
struct Stretch {
    QByteArray text;
    CharAttributes attributes;
};

CharAttributes colour(int foreground, int background = 255, bool set = true) {
    CharAttributes a;
    a.foreground = quint8(foreground);
    a.background = quint8(background);
    a.colourSet = set;
    return a;
}

CharAttributes flags(bool bold, bool underline, bool reverse, bool plain) {
    CharAttributes a;
    a.bold = bold;
    a.underline = underline;
    a.reverse = reverse;
    a.plain = plain;
    return a;
}

std::string describe(const CharAttributes& a) {
    std::ostringstream s;
    s << "fg " << int(a.foreground) << " bg " << int(a.background) << (a.colourSet ? " set" : "")
      << (a.bold ? " bold" : "") << (a.underline ? " underline" : "") << (a.reverse ? " reverse" : "")
      << (a.plain ? " plain" : "");
    return s.str();
}

struct ParseCase {
    const char* what;
    QByteArray line;
    QList<Stretch> expected;
};

const CharAttributes none;

QList<ParseCase> parseCases() {
    CharAttributes boldUnderline = flags(true, true, false, false);
    CharAttributes boldUnderlinePlain = flags(true, true, false, true);
    CharAttributes keptNumbers = colour(4, 12, false);
    return {
        {"foreground and background",
         "\x03"
         "4,12x",
         {{"x", colour(4, 12)}}},
        {"comma without digit after bare code", "\x03,5x", {{",5x", none}}},
        {"third digit is text",
         "\x03"
         "123",
         {{"3", colour(12)}}},
        {"leading zero",
         "\x03"
         "04x",
         {{"x", colour(4)}}},
        {"99 is default but the code is set",
         "\x03"
         "99x",
         {{"x", colour(255)}}},
        {"99 background",
         "\x03"
         "5,99x",
         {{"x", colour(5, 255)}}},
        {"numbers above 15 stored as written",
         "\x03"
         "20,30x",
         {{"x", colour(20, 30)}}},
        {"third background digit is text",
         "\x03"
         "4,123",
         {{"3", colour(4, 12)}}},
        {"comma without digit after foreground",
         "\x03"
         "4,x",
         {{",x", colour(4)}}},
        {"bare code keeps the numbers",
         "\x03"
         "4,12a\x03"
         "b",
         {{"a", colour(4, 12)}, {"b", keptNumbers}}},
        {"later code replaces only what it names",
         "\x03"
         "4,12a\x03"
         "7b",
         {{"a", colour(4, 12)}, {"b", colour(7, 12)}}},
        {"bold underline then plain twice",
         "\x02\x1F"
         "ab\x0F"
         "c\x0F"
         "d",
         {{"ab", boldUnderline}, {"c", boldUnderlinePlain}, {"d", boldUnderline}}},
        {"reverse", "a\x16r", {{"a", none}, {"r", flags(false, false, true, false)}}},
        {"toggled twice is one stretch",
         "a\x02\x02"
         "b",
         {{"ab", none}}},
        {"other control bytes vanish",
         "a\tb\x01"
         "c\x07",
         {{"abc", none}}},
        {"control byte between code and digit", "\x03\t4x", {{"x", colour(4)}}},
        {"NUL vanishes", QByteArray("a\0b", 3), {{"ab", none}}},
        {"codes at the end", "x\x02\x03", {{"x", none}}},
        {"colour code alone",
         "\x03"
         "4,5",
         {}},
        {"empty", "", {}},
        {"letters beyond ASCII are text", "при😀\x7F", {{"при😀\x7F", none}}},
    };
}

TEST(FormatParser, ParseTable) {
    for (const ParseCase& c : parseCases()) {
        const ParsedLine parsed = FormatParser::parse(c.line);
        QByteArray text;
        for (const Stretch& s : c.expected)
            text += s.text;
        EXPECT_EQ(parsed.text, text) << c.what;
        qsizetype at = 0;
        for (const Stretch& s : c.expected) {
            for (qsizetype i = 0; i < s.text.size(); ++i, ++at)
                EXPECT_EQ(describe(parsed.attributesAt(at)), describe(s.attributes)) << c.what << " at " << at;
        }
        EXPECT_EQ(FormatParser::strip(c.line), text) << c.what;
    }
}

TEST(FormatParser, SpansCoverTheTextAndNeighboursDiffer) {
    for (const ParseCase& c : parseCases()) {
        const ParsedLine parsed = FormatParser::parse(c.line);
        qsizetype next = 0;
        for (qsizetype i = 0; i < parsed.spans.size(); ++i) {
            const AttributeSpan& span = parsed.spans[i];
            EXPECT_EQ(span.start, next) << c.what;
            EXPECT_GT(span.length, 0) << c.what;
            if (i > 0) {
                EXPECT_NE(span.attributes, parsed.spans[i - 1].attributes) << c.what;
            }
            next = span.start + span.length;
        }
        EXPECT_EQ(next, parsed.text.size()) << c.what;
    }
    const ParsedLine parsed = FormatParser::parse("\x02"
                                                  "ab");
    EXPECT_EQ(parsed.attributesAt(-1), CharAttributes{});
    EXPECT_EQ(parsed.attributesAt(2), CharAttributes{});
}

TEST(FormatParser, StripCodesForMatching) {
    struct Case {
        const char* what;
        QByteArray in;
        QByteArray out;
    };
    const Case cases[] = {
        {"colour with background",
         "\x03"
         "4,12x",
         "x"},
        {"bare colour then comma", "\x03,5", ",5"},
        {"bold around text", "\x02x\x02", "x"},
        {"tab removed", "a\tb", "ab"},
        // Toggles go first, so they cannot separate a colour code from its
        // digits; the display stripping reads them in place.
        {"bold between code and digits",
         "\x03\x02"
         "4x",
         "x"},
        {"underline between comma and digits",
         "\x03"
         "4,\x1F"
         "5x",
         "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripCodes(c.in), c.out) << c.what;

    EXPECT_EQ(FormatParser::strip("\x03\x02"
                                  "4x"),
              "4x");
    EXPECT_EQ(FormatParser::strip("\x03"
                                  "4,\x1F"
                                  "5x"),
              ",5x");
}

TEST(FormatParser, LongHostileLine) {
    QByteArray line;
    for (int i = 0; i < 100000; ++i)
        line += "\x03"
                "12,\x02\x03\x0F\x16\x1F\x01";
    line += "\x03";
    const ParsedLine parsed = FormatParser::parse(line);
    EXPECT_EQ(parsed.text, QByteArray(100000, ','));
    EXPECT_EQ(FormatParser::strip(line), parsed.text);
}

} // namespace
