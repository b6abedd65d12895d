#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// Text inside the program is Windows-1251 bytes. These helpers are the only
// place that knows the code page: letter case (Cyrillic included) and the
// conversion to and from Unicode at the edges (display, clipboard, files).
class Cp1251 {
public:
    // Inline: names are compared without regard to case on every line.
    static char toUpper(char c) { return s_upper[static_cast<unsigned char>(c)]; }
    static char toLower(char c) { return s_lower[static_cast<unsigned char>(c)]; }
    static QByteArray upper(const QByteArray& text);
    static QByteArray lower(const QByteArray& text);

    static bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b);
    static int compareIgnoreCase(QByteArrayView a, QByteArrayView b);
    // -1 when not found; `from` counts in bytes like QByteArray::indexOf.
    static qsizetype indexOfIgnoreCase(const QByteArray& haystack, const QByteArray& needle, qsizetype from = 0);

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

    static QString toUnicode(const QByteArray& text);
    static QChar toUnicode(char c);
    // Characters the code page lacks become a look-alike where one exists (a
    // Latin letter without its accent: é → e, ß → ss), else '?'.
    static QByteArray fromUnicode(const QString& text);
    // The look-alike of a character the code page lacks, or "?".
    static QByteArray lookAlike(char32_t codePoint);
    // 0 when the code page has no byte for it.
    static char fromUnicode(char32_t codePoint, bool* ok);

private:
    static const std::array<char, 256> s_upper;
    static const std::array<char, 256> s_lower;
};
