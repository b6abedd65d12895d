/*
 * Converts between Windows-1251 bytes and Unicode or UTF-8 through a 128-entry table for the upper
 * half of the code page, with the lower half passed through as ASCII. A reverse map, built once
 * from the same table on first use, serves the direction from Unicode to bytes. Characters it
 * lacks go to lookAlike(), which tries a fixed spelling list first and then Unicode decomposition.
 * toStored() and fromStored() form a pair: text the code page can hold is stored in it, other text
 * as UTF-8 behind a byte-order mark, which reading looks for.
 */
#include "Cp1251.h"

#include "text/Text.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace {

// Unicode code points of the bytes 0x80..0xFF. 0x98 has no character in the
// code page; it maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Reverse map over all 256 bytes, the low half mapping to itself and the high half to the table's
// code points.
struct Tables {
    std::unordered_map<char32_t, char> reverse;

    Tables() {
        for (int b = 0; b < 256; ++b) {
            const char32_t cp = b < 0x80 ? char32_t(b) : char32_t(kHigh[b - 0x80]);
            reverse.emplace(cp, char(b));
        }
    }
};

// A function-local static, which C++ initialises once even with concurrent first callers.
const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

// Every table entry fits one UTF-16 unit, so each byte becomes exactly one QChar and the string is
// as long as the input.
QChar Cp1251::toUnicode(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 ? QChar(b) : QChar(kHigh[b - 0x80]);
}

QString Cp1251::toUnicode(const QByteArray& text) {
    QString out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = toUnicode(text[i]);
    return out;
}

// ok may be null; the byte returned is 0 both for a miss and for U+0000, so only ok tells them
// apart.
char Cp1251::fromUnicode(char32_t codePoint, bool* ok) {
    const auto& rev = tables().reverse;
    const auto it = rev.find(codePoint);
    if (ok)
        *ok = it != rev.end();
    return it != rev.end() ? it->second : '\0';
}

QByteArray Cp1251::lookAlike(char32_t codePoint) {
    // Letters that decompose into nothing: their usual spelling in plain Latin.
    static const std::pair<char32_t, const char*> kSpelled[] = {
        {0x00DF, "ss"}, {0x1E9E, "SS"}, {0x00C6, "AE"}, {0x00E6, "ae"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x00D8, "O"},
        {0x00F8, "o"},  {0x0110, "D"},  {0x0111, "d"},  {0x0141, "L"},  {0x0142, "l"},  {0x0131, "i"},  {0x00DE, "Th"},
        {0x00FE, "th"}, {0x00D0, "D"},  {0x00F0, "d"},  {0x0126, "H"},  {0x0127, "h"},  {0x0166, "T"},  {0x0167, "t"},
    };
    // The spelled list comes before decomposition because these letters have no decomposition to
    // fall back on.
    for (const auto& [from, to] : kSpelled)
        if (from == codePoint)
            return to;
    // A letter with marks is its base letter followed by the marks; the base
    // may itself carry marks (ǘ is ü with an acute), so look again.
    char32_t current = codePoint;
    // At most four steps, and only first-plane characters are decomposed, since QChar holds one
    // UTF-16 unit; anything else ends as "?".
    for (int depth = 0; depth < 4 && current <= 0xFFFF; ++depth) {
        const QChar c{char16_t(current)};
        const QString parts = c.decomposition();
        if (parts.isEmpty())
            break;
        // Every part must be in the code page and at least U+0020, and the result at most three
        // bytes, else the whole character becomes "?"; a ligature decomposing to f and i gives
        // "fi".
        if (c.decompositionTag() != QChar::Canonical) {
            // Compatibility forms (ligatures, full-width letters) read as
            // their parts when every part is in the code page.
            QByteArray spelled;
            for (const char32_t part : parts.toUcs4()) {
                bool ok = false;
                const char b = fromUnicode(part, &ok);
                if (!ok || part < 0x20)
                    return "?";
                spelled += b;
            }
            return spelled.size() <= 3 ? spelled : QByteArray("?");
        }
        // Only the base, the first part, is kept and the marks after it are dropped; a base the
        // code page lacks is decomposed again on the next step.
        current = parts.at(0).unicode();
        bool ok = false;
        const char b = fromUnicode(current, &ok);
        if (ok)
            return QByteArray(1, b);
    }
    return "?";
}

// Reserves one byte per UTF-16 unit; look-alikes of two or three bytes can grow the result beyond
// that.
QByteArray Cp1251::fromUnicode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    const QList<uint> ucs4 = text.toUcs4();
    for (const char32_t cp : ucs4) {
        bool ok = false;
        const char b = fromUnicode(cp, &ok);
        if (ok)
            out.append(b);
        else
            out.append(lookAlike(cp));
    }
    return out;
}

QByteArray Cp1251::toUtf8(const QByteArray& text) {
    // Most text is ASCII, which is the same in both.
    qsizetype i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    if (i == text.size())
        return text;
    // Sized exactly first, so a stored line carries no spare room.
    qsizetype size = text.size();
    for (qsizetype k = i; k < text.size(); ++k) {
        const auto b = static_cast<unsigned char>(text[k]);
        if (b >= 0x80)
            size += kHigh[b - 0x80] < 0x800 ? 1 : 2;
    }
    // The buffer is left uninitialised, so this count and the writing loop below must agree byte
    // for byte.
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    std::memcpy(p, text.constData(), size_t(i));
    p += i;
    for (; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            *p++ = char(b);
            continue;
        }
        const char16_t cp = kHigh[b - 0x80];
        // Two-byte form: 110 with the top five bits; three-byte form: 1110 with the top four and a
        // continuation with the middle six; both end with the low six bits below.
        if (cp < 0x800) {
            *p++ = char(0xC0 | (cp >> 6));
        } else {
            *p++ = char(0xE0 | (cp >> 12));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (cp & 0x3F));
    }
    return out;
}

namespace {
// The three-byte UTF-8 byte-order mark; fromStored() strips it with mid(3).
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
} // namespace

// Text whose characters all have bytes is stored as Windows-1251; otherwise the mark and the
// unchanged UTF-8 are stored, never a look-alike.
QByteArray Cp1251::toStored(const QByteArray& utf8) {
    bool lossless = true;
    const QByteArray cp1251 = fromUtf8(utf8, &lossless);
    return lossless ? cp1251 : kUtf8Mark + utf8;
}

// A marked value whose remainder is not valid UTF-8 is read as Windows-1251, mark bytes included,
// so any stored bytes still come back as text.
QByteArray Cp1251::fromStored(const QByteArray& stored) {
    if (stored.startsWith(kUtf8Mark)) {
        const QByteArray utf8 = stored.mid(3);
        if (Text::isValidUtf8(utf8))
            return utf8;
    }
    return toUtf8(stored);
}

// lossless is set to true first. Pure ASCII input is returned unchanged without decoding; at the
// first byte of 0x80 or above, the whole text is decoded and converted at once, and the function
// returns from inside the loop.
QByteArray Cp1251::fromUtf8(const QByteArray& text, bool* lossless, bool lookAlikes) {
    if (lossless)
        *lossless = true;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x80)
            continue;
        QByteArray out;
        out.reserve(text.size());
        for (const char32_t cp : QString::fromUtf8(text).toUcs4()) {
            bool ok = false;
            const char b = fromUnicode(cp, &ok);
            if (ok) {
                out.append(b);
            } else {
                out.append(lookAlikes ? lookAlike(cp) : QByteArray("?"));
                if (lossless)
                    *lossless = false;
            }
        }
        return out;
    }
    return text;
}
