#include "FormatParser.h"

#include <algorithm>
#include <cstring>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The five formatting codes all lie below 0x20; one test rules out ordinary text.
inline bool isFormatCode(char c) {
    return static_cast<unsigned char>(c) < 0x20 && FormatParser::isCode(c);
}

bool isKept(char c) {
    return static_cast<unsigned char>(c) >= 0x20 || FormatParser::isCode(c);
}

// Most lines carry no other control bytes; they are not copied.
QByteArray dropControls(const QByteArray& line) {
    if (std::all_of(line.cbegin(), line.cend(), isKept))
        return line;
    QByteArray out(line.size(), Qt::Uninitialized);
    char* to = out.data();
    for (const char c : line)
        if (isKept(c))
            *to++ = c;
    out.truncate(to - out.constData());
    return out;
}

// 99 is how a code asks for the default colour.
quint8 colourValue(int number) {
    return number == 99 ? CharAttributes::DefaultColour : static_cast<quint8>(number);
}

// Reads one or two digits at text[i]; `i` ends on the last digit read.
int readNumber(const QByteArray& text, qsizetype& i) {
    int number = text[i] - '0';
    if (i + 1 < text.size() && isDigit(text[i + 1]))
        number = number * 10 + (text[++i] - '0');
    return number;
}

// Calls output(begin, length, attributes) for every run of displayed
// characters between two codes of a line whose control bytes other than the
// codes are already gone.
template <typename Output> void scan(const QByteArray& text, Output output) {
    CharAttributes current;
    const char* data = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && !isFormatCode(data[end]))
            ++end;
        if (end > i)
            output(data + i, end - i, current);
        if (end >= n)
            break;
        i = end;
        switch (data[i]) {
        case FormatParser::Bold:
            current.bold = !current.bold;
            break;
        case FormatParser::Underline:
            current.underline = !current.underline;
            break;
        case FormatParser::Reverse:
            current.reverse = !current.reverse;
            break;
        case FormatParser::Plain:
            current.plain = !current.plain;
            break;
        default: // FormatParser::Colour
            if (i + 1 < n && isDigit(data[i + 1])) {
                current.colourSet = true;
                ++i;
                current.foreground = colourValue(readNumber(text, i));
                if (i + 2 < n && data[i + 1] == ',' && isDigit(data[i + 2])) {
                    i += 2;
                    current.background = colourValue(readNumber(text, i));
                }
            } else {
                // A bare code ends the colour but keeps the numbers; what
                // follows, even a ",", is ordinary text.
                current.colourSet = false;
            }
            break;
        }
        ++i;
    }
}

} // namespace

CharAttributes ParsedLine::attributesAt(qsizetype index) const {
    const auto after = std::upper_bound(spans.cbegin(), spans.cend(), index,
                                        [](qsizetype i, const AttributeSpan& span) { return i < span.start; });
    if (after == spans.cbegin())
        return {};
    const AttributeSpan& span = *(after - 1);
    return index < span.start + span.length ? span.attributes : CharAttributes{};
}

bool FormatParser::isCode(char c) {
    return c == Bold || c == Colour || c == Plain || c == Reverse || c == Underline;
}

ParsedLine FormatParser::parse(const QByteArray& line) {
    ParsedLine out;
    const QByteArray text = dropControls(line);
    // Written through a pointer: appending byte by byte costs more than the
    // parsing itself.
    out.text.resize(text.size());
    out.spans.reserve(8); // one allocation for a line of ordinary colouring
    char* to = out.text.data();
    qsizetype length = 0;
    AttributeSpan span{0, 0, {}};
    bool first = true;
    scan(text, [&](const char* begin, qsizetype count, const CharAttributes& attributes) {
        if (first || span.attributes != attributes) {
            if (!first)
                out.spans.append(span);
            span = {length, 0, attributes};
            first = false;
        }
        span.length += count;
        std::memcpy(to + length, begin, size_t(count));
        length += count;
    });
    if (!first)
        out.spans.append(span);
    out.text.truncate(length);
    return out;
}

qsizetype FormatParser::scanRuns(const QByteArray& line, char* out, RunCallback run, void* context) {
    const QByteArray text = dropControls(line);
    qsizetype length = 0;
    scan(text, [&](const char* begin, qsizetype count, const CharAttributes& attributes) {
        std::memcpy(out + length, begin, size_t(count));
        run(context, length, count, attributes);
        length += count;
    });
    return length;
}

QByteArray FormatParser::strip(const QByteArray& line) {
    const QByteArray text = dropControls(line);
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    qsizetype length = 0;
    scan(text, [&](const char* begin, qsizetype count, const CharAttributes&) {
        std::memcpy(to + length, begin, size_t(count));
        length += count;
    });
    out.truncate(length);
    return out;
}

QByteArray StripCodes(const QByteArray& text) {
    QByteArray colourOnly;
    colourOnly.reserve(text.size());
    for (const char c : text)
        if (c != FormatParser::Bold && c != FormatParser::Plain && c != FormatParser::Reverse &&
            c != FormatParser::Underline)
            colourOnly.append(c);
    return FormatParser::strip(colourOnly);
}
