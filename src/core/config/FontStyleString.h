#pragma once

#include <QByteArray>

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const FontStyle&) const = default;
};

// The six-character font style text "[BIUS]", "." where a style is off.
class FontStyleString {
public:
    static QByteArray toString(const FontStyle& style);
    // Any text that is not exactly six characters long means no style.
    static FontStyle fromString(const QByteArray& text);
};
