#pragma once

class LanguageTexts;
class QDialog;
class QTabWidget;

// The language's captions on a new Options dialog: in key order, up to the
// first key the language's Options section is too short for.
class OptionsCaptions {
public:
    static void apply(QDialog* dialog, QTabWidget* pages, const LanguageTexts& texts);
};
