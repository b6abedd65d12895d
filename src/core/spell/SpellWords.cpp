/*
 * Splits a UTF-8 line into tokens at blank and control bytes, and drops whole tokens that look
 * like channels, addresses or nicks. Inside the remaining tokens it collects runs of word
 * characters, joined across single apostrophes or hyphens, as candidate words. Its own lenient
 * decoder turns malformed bytes into U+FFFD one byte at a time, so every offset stays a byte
 * offset into the original line. scriptOf() both decides whether a word is kept and picks the
 * dictionary it belongs to.
 */
#include "SpellWords.h"

#include <QChar>

namespace {

// One character of UTF-8; a broken sequence counts as one unknown byte so
// the scan always moves on.
char32_t decode(QByteArrayView text, qsizetype at, qsizetype* length) {
    const auto b = static_cast<unsigned char>(text[at]);
    *length = 1;
    if (b < 0x80)
        return b;
    // The lead byte's high bits give the count of continuation bytes and its payload bits; a stray
    // continuation byte, or a lead of 0xF8 or above, falls to the else branch.
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        return 0xFFFD;
    }
    // The whole sequence must lie inside the view: a lone 0xD0 as the last byte gives U+FFFD with
    // length 1.
    if (at + extra >= text.size())
        return 0xFFFD;
    for (int i = 1; i <= extra; ++i) {
        const auto n = static_cast<unsigned char>(text[at + i]);
        if ((n & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (n & 0x3F);
    }
    *length = 1 + extra;
    return c;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Control codes end a token; a colour code takes its numbers with it.
qsizetype skipControl(QByteArrayView line, qsizetype at) {
    // Any other separator is skipped alone. After \x03, up to two foreground digits are taken. A
    // comma and up to two more digits follow only when a foreground digit was read and a digit
    // follows the comma. So "\x0304,12hi" resumes at 'h', while "\x03,5" resumes at the comma.
    if (line[at] != '\x03')
        return at + 1;
    qsizetype i = at + 1;
    for (int n = 0; n < 2 && i < line.size() && isDigit(line[i]); ++n)
        ++i;
    if (i > at + 1 && i + 1 < line.size() && line[i] == ',' && isDigit(line[i + 1])) {
        ++i;
        for (int n = 0; n < 2 && i < line.size() && isDigit(line[i]); ++n)
            ++i;
    }
    return i;
}

// Every byte up to space ends a token, the control codes among them; UTF-8 bytes are all above
// 0x7F, so none of them separates.
bool isSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// head must already be lowercase ASCII; only the text side is folded.
bool startsWithIgnoreCase(QByteArrayView text, QByteArrayView head) {
    if (text.size() < head.size())
        return false;
    for (qsizetype i = 0; i < head.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != head[i])
            return false;
    }
    return true;
}

// Punctuation around a nick or a word ("bob:", "(see").
bool isTrimmable(char32_t c) {
    // Only ASCII characters can be trimmed; trimPunctuation passes single bytes, so each byte of a
    // multi-byte character is 0x80 or above and stays.
    return c < 0x80 && !QChar::isLetterOrNumber(c) && c != '_';
}

QByteArrayView trimPunctuation(QByteArrayView token) {
    qsizetype from = 0;
    qsizetype to = token.size();
    while (from < to && isTrimmable(static_cast<unsigned char>(token[from])))
        ++from;
    while (to > from && isTrimmable(static_cast<unsigned char>(token[to - 1])))
        --to;
    return token.sliced(from, to - from);
}

// A nick addressed at the start of a line or named in a list ("[bob]:", "bob,").
QByteArrayView withoutTrailingPunctuation(QByteArrayView token) {
    // Only the end is trimmed, so "[bob]:" becomes "[bob]", whereas trimPunctuation would cut it
    // to "bob".
    while (!token.isEmpty() && QByteArrayView(":,;.!?").contains(token.back()))
        token.chop(1);
    return token;
}

bool isAddress(QByteArrayView token) {
    const QByteArrayView bare = trimPunctuation(token);
    return token.contains("://") || startsWithIgnoreCase(bare, "www.") || bare.contains('@');
}

bool isWordCharacter(char32_t c) {
    // Non-spacing marks count as word characters so that a letter followed by a combining accent
    // stays inside one word.
    return QChar::isLetterOrNumber(c) || c == '_' || QChar::category(c) == QChar::Mark_NonSpacing;
}

// Joins letters inside a word (don't, кто-нибудь) and nothing at its ends.
bool isJoiner(char32_t c) {
    return c == '\'' || c == U'\u2019' || c == '-';
}

} // namespace

bool SpellWords::scriptOf(QByteArrayView word, Script* script) {
    bool latin = false;
    for (qsizetype i = 0; i < word.size();) {
        qsizetype length = 1;
        const char32_t c = decode(word, i, &length);
        i += length;
        if (!QChar::isLetter(c))
            continue;
        const QChar::Script s = QChar::script(c);
        if (s == QChar::Script_Cyrillic) {
            *script = Script::Cyrillic;
            return true;
        }
        latin = latin || s == QChar::Script_Latin;
    }
    if (latin)
        *script = Script::Latin;
    return latin;
}

QList<SpellWords::Word> SpellWords::find(QByteArrayView line, const NickTest& isNick) {
    QList<Word> words;
    qsizetype at = 0;
    while (at < line.size()) {
        if (isSeparator(line[at])) {
            at = skipControl(line, at);
            continue;
        }
        qsizetype end = at;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        const QByteArrayView token = line.sliced(at, end - at);
        // The nick test runs on two trimmings when one is given, so both "[bob]:" and "(bob)" can
        // match a nick.
        const bool skipToken =
            token.front() == '#' || token.front() == '&' || isAddress(token) ||
            (isNick && (isNick(withoutTrailingPunctuation(token)) || isNick(trimPunctuation(token))));
        if (!skipToken) {
            for (qsizetype i = at; i < end;) {
                qsizetype length = 1;
                char32_t c = decode(line, i, &length);
                // Characters that are not word characters are stepped over, so punctuation inside
                // a token separates words: "foo/bar" yields two.
                if (!isWordCharacter(c)) {
                    i += length;
                    continue;
                }
                const qsizetype wordStart = i;
                qsizetype wordEnd = i;
                bool numbered = false;
                while (i < end) {
                    c = decode(line, i, &length);
                    if (isWordCharacter(c)) {
                        numbered = numbered || QChar::isNumber(c) || c == '_';
                        i += length;
                        wordEnd = i;
                        continue;
                    }
                    // A joiner is taken only when a word character follows it inside the token, so
                    // "don't" stays one word, "well-" ends before its hyphen and "a--b" splits
                    // into two words.
                    if (!isJoiner(c) || i + length >= end)
                        break;
                    qsizetype nextLength = 1;
                    if (!isWordCharacter(decode(line, i + length, &nextLength)))
                        break;
                    i += length;
                }
                const QByteArrayView word = line.sliced(wordStart, wordEnd - wordStart);
                Script script;
                // Words with a digit or underscore anywhere, words of neither script, and words
                // that are themselves a nick are dropped; the script found here travels with the
                // word.
                if (!numbered && scriptOf(word, &script) && !(isNick && isNick(word)))
                    words.append({wordStart, wordEnd - wordStart, script});
            }
        }
        at = end;
    }
    return words;
}
