#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

// Text inside the program is UTF-8 bytes in QByteArray. This class is the one
// place that knows it: letter case, the blanks that trimming removes, and the
// conversion to and from Unicode at the edges (display, clipboard, file names,
// dialogs). The formatting codes are ASCII, so byte-wise parsers stay correct.
class Text {
public:
    // How the server folds the case of nicks and channel names (CASEMAPPING
    // of 005). Letters beyond ASCII fold as Unicode says, except under Ascii.
    enum class CaseMapping { Rfc1459, StrictRfc1459, Ascii };
    static CaseMapping caseMappingFromName(QByteArrayView name);
    // The mapping of the server we talk to; rfc1459 until it says otherwise.
    static void setCaseMapping(CaseMapping mapping);
    static CaseMapping caseMapping() { return s_mapping; }

    // ASCII letters only, byte by byte: bytes of a multi-byte character stay.
    static char toUpper(char c) { return s_asciiUpper[static_cast<unsigned char>(c)]; }
    static char toLower(char c) { return s_asciiLower[static_cast<unsigned char>(c)]; }
    static QByteArray asciiUpper(const QByteArray& text);
    static bool isAscii(QByteArrayView text);
    static bool isValidUtf8(QByteArrayView text);

    // Names (nicks, channels, window captions) under the server's case
    // mapping: upper() is the key two names share when they are the same.
    static QByteArray upper(const QByteArray& text);
    static char toNameUpper(char c) { return s_nameUpper[static_cast<unsigned char>(c)]; }
    static bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b);
    static int compareIgnoreCase(QByteArrayView a, QByteArrayView b);
    // Text (find, highlight words, placeholders): Unicode case folding; `from`
    // and the result count bytes like QByteArray::indexOf. `matchLength` gets
    // the bytes the match covers, which may differ from the needle's.
    static qsizetype indexOfIgnoreCase(const QByteArray& haystack, const QByteArray& needle, qsizetype from = 0,
                                       qsizetype* matchLength = nullptr);
    static QByteArray lower(const QByteArray& text);
    // Text with its case folded as Unicode says, for matching words.
    static QByteArray folded(const QByteArray& text);

    // Blanks and control bytes (anything up to and including ' ') are trimmed,
    // as the settings and list splitting expect.
    static QByteArray trimmed(const QByteArray& text);
    static QByteArray trimmedLeft(const QByteArray& text);
    static QByteArray trimmedRight(const QByteArray& text);
    // Only the blank character itself, so formatting codes at the ends stay.
    static QByteArray withoutSpaces(const QByteArray& text);
    static QByteArray withoutLeadingSpaces(const QByteArray& text);
    // The same without copying: a view into `text`.
    static QByteArrayView trimmedView(QByteArrayView text);
    static QByteArrayView trimmedLeftView(QByteArrayView text);

    static QString toUnicode(const QByteArray& text) { return QString::fromUtf8(text); }
    static QString toUnicode(QByteArrayView text) { return QString::fromUtf8(text); }
    static QByteArray fromUnicode(const QString& text) { return text.toUtf8(); }

    // Where a character starts: `at` moved back over continuation bytes.
    static qsizetype characterStart(QByteArrayView text, qsizetype at);
    // Where the character starting at `at` ends: past its continuation bytes.
    static qsizetype characterEnd(QByteArrayView text, qsizetype at);
    // The longest head of `text` of at most `bytes` bytes that ends between characters.
    static qsizetype cutAt(QByteArrayView text, qsizetype bytes);
    // Byte offsets of `text` and positions in its QString (UTF-16 units).
    static qsizetype utf16Position(QByteArrayView text, qsizetype byteOffset);
    static qsizetype byteOffset(QByteArrayView text, qsizetype utf16Position);

private:
    static const std::array<char, 256> s_asciiUpper;
    static const std::array<char, 256> s_asciiLower;
    static CaseMapping s_mapping;
    static std::array<char, 256> s_nameUpper;
};
