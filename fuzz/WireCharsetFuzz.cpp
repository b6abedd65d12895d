// The wire character sets: every Encoding value, both directions, on any
// bytes. What a conversion must never do is make a line break or NUL that
// was not there (a received line would become two, a sent one would smuggle
// in a command), and what it must always do is bring our own text back
// unchanged from the wire.
#include "FuzzInput.h"
#include "FuzzRules.h"
#include "text/Cp1251.h"
#include "texttools/WireCharset.h"

#include <algorithm>
#include <array>

namespace {

int countBreaks(const QByteArray& text) {
    return int(text.count('\r') + text.count('\n') + text.count('\0'));
}

bool isTableEncoding(int encoding) {
    return encoding >= int(WireEncoding::Cp866) && encoding <= int(WireEncoding::Iso8859_5);
}

// Windows-1251 keeps the 64 basic Russian letters at 0xC0..0xFF.
bool isRussianLetter(char c) {
    return static_cast<unsigned char>(c) >= 0xC0;
}

bool isAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// Text whose every byte the table code pages can carry both ways.
QByteArray asciiAndLetters(const QByteArray& text) {
    QByteArray out;
    for (const char c : text)
        if (isAscii(c) || isRussianLetter(c))
            out.append(c);
    return out;
}

// Whether every character of the UTF-8 text has a byte of its own in
// Windows-1251 (so none is replaced by a look-alike or '?').
bool hasOnlyCp1251Characters(const QByteArray& utf8) {
    const QList<uint> codePoints = QString::fromUtf8(utf8).toUcs4();
    return std::all_of(codePoints.cbegin(), codePoints.cend(), [](uint codePoint) {
        bool ok = false;
        Cp1251::fromUnicode(char32_t(codePoint), &ok);
        return ok;
    });
}

void checkEncoding(const QByteArray& text, int encoding) {
    const QByteArray fromWire = ConvertFromWire(text, encoding);
    const QByteArray toWire = ConvertToWire(text, encoding);
    FUZZ_RULE(countBreaks(fromWire) == countBreaks(text), "reading from the wire makes no CR, LF or NUL");
    FUZZ_RULE(countBreaks(toWire) == countBreaks(text), "writing to the wire makes no CR, LF or NUL");

    if (encoding == int(WireEncoding::Plain) || encoding < 0 || encoding > int(WireEncoding::Utf8)) {
        FUZZ_RULE(fromWire == text && toWire == text, "Plain and unknown encodings leave the text alone");
        return;
    }
    if (isTableEncoding(encoding)) {
        FUZZ_RULE(fromWire.size() == text.size() && toWire.size() == text.size(),
                  "a code-page conversion keeps the length");
        for (qsizetype i = 0; i < text.size(); ++i) {
            FUZZ_RULE(!isAscii(text[i]) || (fromWire[i] == text[i] && toWire[i] == text[i]),
                      "a code-page conversion leaves ASCII alone");
            // Only letters move; towards CP866 the punctuation of 0x80..0xBF
            // gets a stand-in as well.
            const bool mayChange = isRussianLetter(text[i]) || (encoding == int(WireEncoding::Cp866) &&
                                                                static_cast<unsigned char>(text[i]) >= 0x80);
            FUZZ_RULE(mayChange || toWire[i] == text[i], "only Russian letters change on the way out");
        }
        const QByteArray carried = asciiAndLetters(text);
        FUZZ_RULE_DETAIL(ConvertFromWire(ConvertToWire(carried, encoding), encoding) == carried,
                         "ASCII and Russian letters come back from the wire as they went", carried);
        return;
    }
    // UTF-8: every Windows-1251 byte has a character, so everything comes back.
    FUZZ_RULE_DETAIL(ConvertFromWire(toWire, encoding) == text, "our own text comes back from UTF-8 unchanged", text);
    if (fromWire != text && hasOnlyCp1251Characters(text)) {
        // Decoded, so the received text was UTF-8, and no character needed
        // a stand-in: writing it back out gives the bytes received.
        FUZZ_RULE_DETAIL(ConvertToWire(fromWire, encoding) == text,
                         "UTF-8 of Windows-1251 characters survives a round trip", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // The first byte picks an out-of-range conversion number to try besides
    // the encodings themselves.
    const int unknownNumber = input.byte();
    const QByteArray text = input.rest();
    for (int encoding = -1; encoding <= int(WireEncoding::Utf8) + 1; ++encoding)
        checkEncoding(text, encoding);
    static constexpr std::array<int, 10> kKnown = {1, 2, 3, 4, 5, 6, 7, 8, 128, 129};
    if (std::find(kKnown.begin(), kKnown.end(), unknownNumber) == kKnown.end())
        FUZZ_RULE(ConvertCharset(text, unknownNumber) == text, "an unknown conversion number leaves the text alone");
    return 0;
}
