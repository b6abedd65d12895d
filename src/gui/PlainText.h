#pragma once

#include <QString>

// Texts from language files are outside input: shown as written, never as
// markup.
class PlainText {
public:
    // A tool tip that shows `text` literally even when it looks like HTML.
    static QString toolTip(const QString& text);
};
