#include "WireCharset.h"

#include "text/Cp1251.h"
#include "text/Text.h"

#include <array>

namespace {

using Table = std::array<unsigned char, 256>;

// The 64 basic Russian letters, А..Я then а..я, are numbered 0..63 here, in
// Unicode order (U+0410 + n). Windows-1251 holds them at 0xC0 + n.
constexpr int kLetterCount = 64;
constexpr unsigned char kCp1251FirstLetter = 0xC0;

// CP866: А..п are contiguous from 0x80, р..я sit after the line drawing.
unsigned char cp866Letter(int n) {
    return static_cast<unsigned char>(n < 48 ? 0x80 + n : 0xE0 + (n - 48));
}

// KOI8-R orders its letters after their Latin transliteration, lower case
// at 0xC0 and upper case at 0xE0 (so that stripping the high bit leaves
// readable Latin).
unsigned char koi8rLetter(int n) {
    static constexpr char16_t kOrder[] = u"юабцдефгхийклмнопярстужвьызшэщчъ";
    const char16_t lower = char16_t(0x0430 + n % 32);
    int position = 0;
    while (kOrder[position] != lower)
        ++position;
    return static_cast<unsigned char>((n < 32 ? 0xE0 : 0xC0) + position);
}

// Mac Cyrillic: upper case from 0x80, а..ю already where Windows-1251 has
// them; я alone was pushed to 0xDF.
unsigned char macLetter(int n) {
    if (n < 32)
        return static_cast<unsigned char>(0x80 + n);
    return n == 63 ? 0xDF : static_cast<unsigned char>(0xE0 + (n - 32));
}

unsigned char isoLetter(int n) {
    return static_cast<unsigned char>(0xB0 + n);
}

// What Windows-1251 0x80..0xBF become in CP866: the character itself where
// CP866 has it, a look-alike where one exists, '?' otherwise.
constexpr std::array<unsigned char, 64> kCp866Punctuation = {
    0x3F, 0x3F, 0x27, 0x3F, 0x22, 0x3A, 0xC5, 0xD8, 0x3F, 0x25, 0x3F, 0x3C, 0x3F, 0x3F, 0x3F, 0x3F, // 8x
    0x3F, 0x27, 0x27, 0x22, 0x22, 0x07, 0x2D, 0x2D, 0x3F, 0x54, 0x3F, 0x3E, 0x3F, 0x3F, 0x3F, 0x3F, // 9x
    0xFF, 0xF6, 0xF7, 0x3F, 0xFD, 0x3F, 0xB3, 0x15, 0xF0, 0x63, 0xF2, 0x3C, 0xBF, 0x2D, 0x52, 0xF4, // Ax
    0xF8, 0x2B, 0x49, 0x69, 0x3F, 0xE7, 0x14, 0xFA, 0xF1, 0xFC, 0xF3, 0x3E, 0x3F, 0x3F, 0x3F, 0xF5, // Bx
};

Table identity() {
    Table t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b);
    return t;
}

Table toCp1251(unsigned char (*letter)(int)) {
    Table t = identity();
    for (int n = 0; n < kLetterCount; ++n)
        t[letter(n)] = static_cast<unsigned char>(kCp1251FirstLetter + n);
    return t;
}

Table fromCp1251(unsigned char (*letter)(int)) {
    Table t = identity();
    for (int n = 0; n < kLetterCount; ++n)
        t[kCp1251FirstLetter + n] = letter(n);
    return t;
}

// Tables 1..8 in conversion-number order.
const std::array<Table, 8>& tables() {
    static const std::array<Table, 8> all = [] {
        std::array<Table, 8> t{toCp1251(cp866Letter), toCp1251(koi8rLetter),   toCp1251(macLetter),
                               toCp1251(isoLetter),   fromCp1251(cp866Letter), fromCp1251(koi8rLetter),
                               fromCp1251(macLetter), fromCp1251(isoLetter)};
        for (int i = 0; i < 64; ++i)
            t[Cp1251ToCp866 - 1][0x80 + i] = kCp866Punctuation[i];
        return t;
    }();
    return all;
}

QByteArray applyTable(const QByteArray& text, const Table& table) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
    return out;
}

// `convert` applied to each word and comma-separated name before `trailing`
// (the " :" of the text, or -1) and to the text after it as a whole.
template <typename Convert>
QByteArray eachPart(const QByteArray& line, qsizetype trailing, Convert convert) {
    const qsizetype headEnd = trailing < 0 ? line.size() : trailing;
    QByteArray out;
    out.reserve(line.size() + line.size() / 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= headEnd; ++i) {
        if (i < headEnd && line[i] != ' ' && line[i] != ',')
            continue;
        out += convert(line.mid(start, i - start));
        if (i < headEnd)
            out += line[i];
        start = i + 1;
    }
    if (trailing >= 0)
        out += " :" + convert(line.mid(trailing + 2));
    return out;
}

} // namespace

QByteArray ConvertCharset(const QByteArray& text, int number) {
    if (number >= Cp866ToCp1251 && number <= Cp1251ToIso8859_5)
        return applyTable(text, tables()[number - 1]);
    // Text that is not strict UTF-8 is returned as received.
    if (number == Utf8ToCp1251)
        return Text::isValidUtf8(text) ? Cp1251::fromUtf8(text) : text;
    if (number == Cp1251ToUtf8)
        return Cp1251::toUtf8(text);
    return text;
}

QByteArray ConvertFromWire(const QByteArray& line, int encoding) {
    if (encoding >= int(WireEncoding::Cp866) && encoding <= int(WireEncoding::Iso8859_5)) {
        // ASCII reads the same in every encoding we speak.
        if (Text::isAscii(line))
            return line;
        return Cp1251::toUtf8(applyTable(line, tables()[encoding - 1]));
    }
    // Plain and UTF-8 alike: a sender of UTF-8 and one of Windows-1251 both
    // read correctly in one channel.
    if (Text::isValidUtf8(line))
        return line;
    // Else each name and the text are read apart: a Plain sender (this
    // program too) sends a name Windows-1251 lacks as UTF-8 beside Windows-1251.
    const qsizetype trailing = line.indexOf(" :", 1);
    return eachPart(line, trailing, [](const QByteArray& part) {
        return Text::isValidUtf8(part) ? part : Cp1251::toUtf8(part);
    });
}

namespace {
// Windows-1251 when it holds every character, else the UTF-8 itself: a nick
// or channel with a letter the code page lacks ("Zoë") must not become
// another one ("Zoe"), nor an emoji a '?'.
QByteArray plainPart(const QByteArray& part) {
    bool lossless = true;
    const QByteArray cp1251 = Cp1251::fromUtf8(part, &lossless);
    return lossless ? cp1251 : part;
}
} // namespace

QByteArray ConvertToWire(const QByteArray& line, int encoding) {
    if (encoding == int(WireEncoding::Utf8) || Text::isAscii(line))
        return line;
    if (encoding >= int(WireEncoding::Cp866) && encoding <= int(WireEncoding::Iso8859_5))
        return applyTable(Cp1251::fromUtf8(line), tables()[encoding + 3]);
    // Plain: every name and the text are decided apart, so a Cyrillic
    // channel keeps its Windows-1251 name beside "Zoë" or an emoji.
    return eachPart(line, line.indexOf(" :"), plainPart);
}

int EffectiveWireEncoding(int encoding, bool serverUtf8Only, bool serverPrefersUtf8) {
    if (serverUtf8Only || (serverPrefersUtf8 && encoding == int(WireEncoding::Plain)))
        return int(WireEncoding::Utf8);
    return encoding;
}

void SendEncoded(const QByteArray& line, int encoding, const std::function<void(const QByteArray&)>& sendLine) {
    if (sendLine)
        sendLine(ConvertToWire(line, encoding));
}
