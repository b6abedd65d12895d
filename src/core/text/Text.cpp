/*
 * Byte-level helpers for UTF-8 text: IRC name case folding, validation, trimming, case-insensitive
 * search and conversion between byte offsets and UTF-16 positions. Name comparison rests on one
 * shared 256-byte upper-case table, which setCaseMapping() rebuilds for the server's mapping and
 * which upper(), equalsIgnoreCase() and compareIgnoreCase() read. ASCII bytes go through the
 * table; only text beyond ASCII takes a slower Unicode path that keeps each character's byte
 * length, so folded names line up byte for byte. The character-boundary helpers let callers cut or
 * index UTF-8 text without splitting a character.
 */
#include "Text.h"

#include <cstring>
#include <algorithm>

namespace {

// Identity table except for the ASCII letters of one case, which move by 32 to the other; bytes
// from 0x80 up map to themselves.
std::array<char, 256> asciiTable(bool upper) {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        t[b] = char(b);
        if (upper && b >= 'a' && b <= 'z')
            t[b] = char(b - 32);
        if (!upper && b >= 'A' && b <= 'Z')
            t[b] = char(b + 32);
    }
    return t;
}

// rfc1459 and strict-rfc1459 also treat {, } and | as the capitals of [, ] and \; only rfc1459
// adds ~ as the capital of ^.
std::array<char, 256> nameTable(Text::CaseMapping mapping) {
    std::array<char, 256> t = asciiTable(true);
    if (mapping != Text::CaseMapping::Ascii) {
        t['{'] = '[';
        t['}'] = ']';
        t['|'] = '\\';
    }
    if (mapping == Text::CaseMapping::Rfc1459)
        t['~'] = '^';
    return t;
}

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The slow path of names with letters beyond ASCII: the ASCII part by the
// server's table, every other character by its simple Unicode capital when
// that takes as many bytes. Names the same but for case then have the same
// length, so comparing them can stop at a length that differs.
void upperBeyondAscii(QByteArray& out, qsizetype from, const std::array<char, 256>& table, bool unicode) {
    char* p = out.data();
    const qsizetype n = out.size();
    for (qsizetype i = from; i < n;) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            p[i] = table[c];
            ++i;
            continue;
        }
        // The length comes from the lead byte alone; a continuation byte gets length 1 and is
        // stepped over.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // With the ascii mapping, characters beyond ASCII keep their case and only the ASCII bytes
        // after them are folded.
        if (!unicode || length == 1 || i + length > n) {
            // A broken sequence: one byte on, so an ASCII byte after it still folds.
            ++i;
            continue;
        }
        // 0x7F >> length keeps the lead's payload bits: five for two bytes, four for three, three
        // for four.
        char32_t cp = c & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(p[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        const char32_t up = QChar::toUpper(cp);
        if (up != cp) {
            const int upLength = up < 0x80 ? 1 : up < 0x800 ? 2 : up < 0x10000 ? 3 : 4;
            // A capital of another byte length is skipped and the character stays as it is: ı
            // (U+0131, two bytes) upper-cases to the one-byte I, so it stays ı. д (D0 B4) becomes
            // Д (D0 94).
            if (upLength == length) {
                if (length == 2) {
                    p[i] = char(0xC0 | (up >> 6));
                } else if (length == 3) {
                    p[i] = char(0xE0 | (up >> 12));
                    p[i + 1] = char(0x80 | ((up >> 6) & 0x3F));
                } else {
                    p[i] = char(0xF0 | (up >> 18));
                    p[i + 1] = char(0x80 | ((up >> 12) & 0x3F));
                    p[i + 2] = char(0x80 | ((up >> 6) & 0x3F));
                }
                // The last byte is written here for every length, so each branch above fills only
                // the bytes before it.
                p[i + length - 1] = char(0x80 | (up & 0x3F));
            }
        }
        i += length;
    }
}

} // namespace

const std::array<char, 256> Text::s_asciiUpper = asciiTable(true);
const std::array<char, 256> Text::s_asciiLower = asciiTable(false);
// The mapping is rfc1459 until setCaseMapping() is called.
Text::CaseMapping Text::s_mapping = Text::CaseMapping::Rfc1459;
std::array<char, 256> Text::s_nameUpper = nameTable(Text::CaseMapping::Rfc1459);

// Any other name, an empty one included, falls back to rfc1459; the match ignores ASCII case.
Text::CaseMapping Text::caseMappingFromName(QByteArrayView name) {
    if (name.compare("ascii", Qt::CaseInsensitive) == 0)
        return CaseMapping::Ascii;
    if (name.compare("strict-rfc1459", Qt::CaseInsensitive) == 0)
        return CaseMapping::StrictRfc1459;
    return CaseMapping::Rfc1459;
}

void Text::setCaseMapping(CaseMapping mapping) {
    s_mapping = mapping;
    s_nameUpper = nameTable(mapping);
}

QByteArray Text::asciiUpper(const QByteArray& text) {
    QByteArray out(text);
    for (char& c : out)
        c = toUpper(c);
    return out;
}

// Tests eight bytes per step by masking every byte's high bit in one 64-bit word, with memcpy
// avoiding an unaligned read; the last fewer than eight bytes are checked singly.
bool Text::isAscii(QByteArrayView text) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; p < end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

bool Text::isValidUtf8(QByteArrayView text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Eight ASCII bytes at a time: nearly every line is mostly ASCII.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        char32_t cp;
        // Leads C0 and C1 are rejected here because they only start over-long two-byte forms;
        // leads above F4 would go beyond U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // end - p counts the lead too, so more continuation bytes need end - p greater than more.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Over-long forms, surrogates and what lies beyond Unicode.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// ASCII bytes are folded in place up to the first byte of 0x80 or above; from there
// upperBeyondAscii() handles the rest, still folding ASCII by the same table.
QByteArray Text::upper(const QByteArray& text) {
    const std::array<char, 256>& table = s_nameUpper;
    QByteArray out(text);
    char* p = out.data();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80) {
            upperBeyondAscii(out, i, table, s_mapping != CaseMapping::Ascii);
            break;
        }
        p[i] = table[c];
    }
    return out;
}

// Non-ASCII text is lowered through QString by Unicode rules, independent of the server's case
// mapping.
QByteArray Text::lower(const QByteArray& text) {
    if (!isAscii(text))
        return QString::fromUtf8(text).toLower().toUtf8();
    QByteArray out(text);
    for (char& c : out)
        c = toLower(c);
    return out;
}

QByteArray Text::folded(const QByteArray& text) {
    if (!isAscii(text))
        return QString::fromUtf8(text).toCaseFolded().toUtf8();
    return lower(text);
}

// Names are compared byte by byte through the ASCII table, which leaves the
// bytes beyond ASCII alone; only where two bytes differ and one of them is
// beyond ASCII does the rest decide by Unicode, from the start of that
// character (the same place in both, as everything before it matched).
bool Text::equalsIgnoreCase(QByteArrayView a, QByteArrayView b) {
    // Folding keeps every name's length (see upper()).
    if (a.size() != b.size())
        return false;
    const std::array<char, 256>& table = s_nameUpper;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(table[static_cast<unsigned char>(a[i])]);
        const auto y = static_cast<unsigned char>(table[static_cast<unsigned char>(b[i])]);
        if (x == y)
            continue;
        if ((x | y) < 0x80)
            return false;
        // Restarts at the character holding byte i so that upper() sees whole characters. "Дом"
        // and "дом" first differ at byte 1 (0x94 against 0xB4); the start goes back to 0, and both
        // fold to the same bytes.
        const qsizetype from = characterStart(a, i);
        return upper(a.sliced(from).toByteArray()) == upper(b.sliced(from).toByteArray());
    }
    return true;
}

int Text::compareIgnoreCase(QByteArrayView a, QByteArrayView b) {
    const std::array<char, 256>& table = s_nameUpper;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(table[static_cast<unsigned char>(a[i])]);
        const auto y = static_cast<unsigned char>(table[static_cast<unsigned char>(b[i])]);
        if (x == y)
            continue;
        if ((x | y) < 0x80)
            return x < y ? -1 : 1;
        // UTF-8 bytes sort as their code points do.
        const qsizetype from = characterStart(a, i);
        const int c = upper(a.sliced(from).toByteArray()).compare(upper(b.sliced(from).toByteArray()));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // When one name is a prefix of the other after folding, the shorter sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A negative from counts as 0; an empty needle matches at from when that lies within the haystack,
// with match length 0.
qsizetype Text::indexOfIgnoreCase(const QByteArray& haystack, const QByteArray& needle, qsizetype from,
                                  qsizetype* matchLength) {
    from = std::max<qsizetype>(from, 0);
    if (matchLength)
        *matchLength = needle.size();
    if (needle.isEmpty())
        return from <= haystack.size() ? from : -1;
    // A start inside a character moves on to the next one.
    while (from < haystack.size() && isContinuation(haystack[from]))
        ++from;
    if (from >= haystack.size())
        return -1;
    const QByteArrayView rest = QByteArrayView(haystack).sliced(from);
    // An ASCII needle can only match ASCII bytes, which fold alone; the
    // bytes of other characters never equal them.
    if (isAscii(needle)) {
        const char first = toUpper(needle[0]);
        // last is the final start at which the needle still fits; a needle longer than the rest
        // makes the loop run no times.
        const qsizetype last = haystack.size() - needle.size();
        for (qsizetype i = from; i <= last; ++i) {
            if (toUpper(haystack[i]) != first)
                continue;
            qsizetype k = 1;
            while (k < needle.size() && toUpper(haystack[i + k]) == toUpper(needle[k]))
                ++k;
            if (k == needle.size())
                return i;
        }
        return -1;
    }
    // Other needles are searched as UTF-16 from the adjusted start, and the hit's position and
    // length are measured back in UTF-8 bytes, because the matched text may take a different
    // number of bytes than the needle.
    const QString wide = QString::fromUtf8(rest);
    const QString pattern = QString::fromUtf8(needle);
    const qsizetype at = wide.indexOf(pattern, 0, Qt::CaseInsensitive);
    if (at < 0)
        return -1;
    const qsizetype start = QStringView(wide).left(at).toUtf8().size();
    if (matchLength)
        *matchLength = QStringView(wide).mid(at, pattern.size()).toUtf8().size();
    return from + start;
}

// Blank means any byte up to space, so control codes at the ends go too; withoutSpaces() removes
// only the space character.
QByteArray Text::trimmed(const QByteArray& text) {
    return trimmedRight(trimmedLeft(text));
}

QByteArray Text::trimmedLeft(const QByteArray& text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.mid(i);
}

QByteArray Text::trimmedRight(const QByteArray& text) {
    qsizetype n = text.size();
    while (n > 0 && isBlank(text[n - 1]))
        --n;
    return text.left(n);
}

QByteArray Text::withoutLeadingSpaces(const QByteArray& text) {
    qsizetype from = 0;
    while (from < text.size() && text.at(from) == ' ')
        ++from;
    return text.mid(from);
}

QByteArray Text::withoutSpaces(const QByteArray& text) {
    qsizetype to = text.size();
    while (to > 0 && text.at(to - 1) == ' ')
        --to;
    return withoutLeadingSpaces(text.left(to));
}

// The view variants copy nothing; their result shares the bytes of the viewed text and lasts only
// as long as it.
QByteArrayView Text::trimmedView(QByteArrayView text) {
    text = trimmedLeftView(text);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

QByteArrayView Text::trimmedLeftView(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.sliced(i);
}

// Walks back over at most three continuation bytes to the lead; when no lead lies within reach, at
// itself is returned. In "aд" (61 D0 B4), at 2 gives 1, and at equal to the size is returned as
// the end.
qsizetype Text::characterStart(QByteArrayView text, qsizetype at) {
    at = std::clamp<qsizetype>(at, 0, text.size());
    // At most three continuation bytes belong to one character.
    qsizetype start = at;
    while (start > 0 && at - start < 3 && start < text.size() && isContinuation(text[start]))
        --start;
    return start < text.size() && isContinuation(text[start]) ? at : start;
}

// Returns the index just past the character that starts at at; at or beyond the end it returns the
// size.
qsizetype Text::characterEnd(QByteArrayView text, qsizetype at) {
    qsizetype end = std::min(at + 1, text.size());
    while (end < text.size() && isContinuation(text[end]))
        ++end;
    return end;
}

// Longest prefix length of at most bytes that splits no character: cutting "aд" at 2 gives 1.
qsizetype Text::cutAt(QByteArrayView text, qsizetype bytes) {
    if (bytes >= text.size())
        return text.size();
    return characterStart(text, std::max<qsizetype>(bytes, 0));
}

// Counts each non-continuation byte as one unit and a four-byte lead as one more; "a" followed by
// a four-byte character maps byte 5 to 3.
qsizetype Text::utf16Position(QByteArrayView text, qsizetype byteOffset) {
    byteOffset = std::clamp<qsizetype>(byteOffset, 0, text.size());
    qsizetype units = 0;
    for (qsizetype i = 0; i < byteOffset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80)
            ++units;
        // A character beyond the first plane takes two units.
        if (c >= 0xF0)
            ++units;
    }
    return units;
}

// Steps one whole character per turn, adding two units for a four-byte lead. A position inside a
// surrogate pair rounds up to the end of that character, and a position past the end gives the
// size.
qsizetype Text::byteOffset(QByteArrayView text, qsizetype utf16Position) {
    qsizetype units = 0;
    qsizetype i = 0;
    while (i < text.size() && units < utf16Position) {
        const auto c = static_cast<unsigned char>(text[i]);
        units += c >= 0xF0 ? 2 : 1;
        ++i;
        while (i < text.size() && isContinuation(text[i]))
            ++i;
    }
    return i;
}
