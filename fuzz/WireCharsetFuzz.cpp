// The wire character sets: every Encoding value, both directions, on any
// bytes. What a conversion must never do is make a line break or NUL that
// was not there (a received line would become two, a sent one would smuggle
// in a command), and what it must always do is bring our own text back
// unchanged from the wire.
#include "FuzzInput.h"
#include "FuzzRules.h"
#include "text/Cp1251.h"
#include "text/Text.h"
#include "text/WireCharset.h"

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

bool isAsciiByte(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// Text whose every byte the table code pages can carry both ways.
QByteArray asciiAndLetters(const QByteArray& text) {
    QByteArray out;
    for (const char c : text)
        if (isAsciiByte(c) || isRussianLetter(c))
            out.append(c);
    return out;
}

void checkEncoding(const QByteArray& text, int encoding) {
    const QByteArray fromWire = ConvertFromWire(text, encoding);
    const QByteArray toWire = ConvertToWire(fromWire, encoding);
    FUZZ_RULE(Text::isValidUtf8(fromWire), "what is read from the wire is valid UTF-8");
    FUZZ_RULE(countBreaks(fromWire) == countBreaks(text), "reading from the wire makes no CR, LF or NUL");
    FUZZ_RULE(countBreaks(toWire) == countBreaks(text), "writing to the wire makes no CR, LF or NUL");
    FUZZ_RULE(countBreaks(ConvertToWire(text, encoding)) == countBreaks(text),
              "writing any bytes to the wire makes no CR, LF or NUL");
    FUZZ_RULE(!Text::isAscii(text) || (fromWire == text && toWire == text), "ASCII is left alone");

    if (isTableEncoding(encoding)) {
        const QByteArray carried = Cp1251::toUtf8(asciiAndLetters(text));
        FUZZ_RULE_DETAIL(ConvertFromWire(ConvertToWire(carried, encoding), encoding) == carried,
                         "ASCII and Russian letters come back from the wire as they went", carried);
        return;
    }
    // Plain, UTF-8 and unknown values: valid UTF-8 is kept; in any other line
    // each name and the text are read apart, as UTF-8 where valid, else as
    // Windows-1251, whose every byte has a character.
    if (Text::isValidUtf8(text)) {
        FUZZ_RULE(fromWire == text, "a valid UTF-8 line is read as it came");
        if (encoding == int(WireEncoding::Utf8))
            FUZZ_RULE(toWire == text, "UTF-8 goes back out as it came");
    } else if (encoding != int(WireEncoding::Utf8)) {
        // Russian letters of Windows-1251 never make valid UTF-8 (no byte of
        // theirs continues a sequence), so such a peer's line comes back whole.
        const QByteArray carried = asciiAndLetters(text);
        FUZZ_RULE_DETAIL(ConvertToWire(ConvertFromWire(carried, encoding), encoding) == carried,
                         "a Windows-1251 peer's letters survive a round trip", carried);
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
