#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// The look the formatting codes give one displayed character.
struct CharAttributes {
    static constexpr quint8 DefaultColour = 255;

    quint8 foreground = DefaultColour; // 0..98 as written, 255 default
    quint8 background = DefaultColour;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool colourSet = false; // a colour code with a foreground number is in force
    bool plain = false;

    friend bool operator==(const CharAttributes&, const CharAttributes&) = default;
};

// Characters start..start+length-1 of ParsedLine::text share `attributes`.
struct AttributeSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    CharAttributes attributes;

    friend bool operator==(const AttributeSpan&, const AttributeSpan&) = default;
};

// A line with its codes removed. The spans cover the text in order without
// gaps, and neighbouring spans differ.
struct ParsedLine {
    QByteArray text;
    QList<AttributeSpan> spans;

    // Default attributes past the end.
    CharAttributes attributesAt(qsizetype index) const;
};

// Reads the inline formatting codes of IRC text. Every other byte below
// 0x20 is dropped as well, so tabs, CTCP delimiters and bells never reach a
// view.
class FormatParser {
public:
    enum Code : char {
        Bold = '\x02',
        Colour = '\x03', // digits: foreground [ "," background ], one or two each
        Plain = '\x0F',  // a toggle of its own: the other attributes survive it
        Reverse = '\x16',
        Underline = '\x1F',
    };

    static ParsedLine parse(const QByteArray& line);
    // The parse in one pass for those who build their own result: the
    // displayed characters go to `out` (room for line.size() bytes) and
    // `run` hears of each stretch between two codes with its attributes.
    // Returns the number of characters written.
    using RunCallback = void (*)(void* context, qsizetype start, qsizetype length, const CharAttributes& attributes);
    static qsizetype scanRuns(const QByteArray& line, char* out, RunCallback run, void* context);
    // The text parse() would give, without the attributes.
    static QByteArray strip(const QByteArray& line);
    static bool isCode(char c);
};

// The stripping used for matching highlight words. It differs from
// FormatParser::strip in one corner: bold, plain, reverse and underline codes
// are removed before colour codes are read, so one standing between a colour
// code and its digits does not keep the digits in the text.
QByteArray StripCodes(const QByteArray& text);
