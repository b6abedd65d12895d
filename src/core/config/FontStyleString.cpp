/*
 * Maps the four style flags to the fixed positions 1..4 of a bracketed six-byte text, and back.
 */
#include "FontStyleString.h"

QByteArray FontStyleString::toString(const FontStyle& style) {
    QByteArray text = "[....]";
    if (style.bold)
        text[1] = 'B';
    if (style.italic)
        text[2] = 'I';
    if (style.underline)
        text[3] = 'U';
    if (style.strikeOut)
        text[4] = 'S';
    return text;
}

FontStyle FontStyleString::fromString(const QByteArray& text) {
    FontStyle style;
    if (text.size() != 6)
        return style;
    // Only the exact letter turns a style on, so "[b...]" reads as not bold; the brackets are
    // never checked.
    style.bold = text.at(1) == 'B';
    style.italic = text.at(2) == 'I';
    style.underline = text.at(3) == 'U';
    style.strikeOut = text.at(4) == 'S';
    return style;
}
