#pragma once

#include <QString>

// Texts from language files are outside input: shown as written, never as
// markup.
class PlainText {
public:
    // A tool tip that shows `text` literally even when it looks like HTML.
    static QString toolTip(const QString& text);
    // A menu item's text with "&" shown as itself, not as a shortcut mark.
    static QString menuText(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }
};
