#pragma once

#include "config/LanguageTexts.h"

#include <QByteArray>

// The "Command processor": one command template, its parameters asked for in
// a small dialog, the expanded command run as if typed.
class CommandProcessor {
public:
    // The dialog's texts; a language file's [Cmd] section may replace them
    // (caption, OK, Cancel, then one prompt per template).
    static QByteArray caption(const LanguageTexts& language);
    static QByteArray okText(const LanguageTexts& language);
    static QByteArray cancelText(const LanguageTexts& language);
    static QByteArray prompt(int templateIndex, const LanguageTexts& language);

    // The line that OK hands to the interpreter for the parameters typed.
    // A channel to join gets its "#"; Part without parameters leaves the
    // channel in front.
    static QByteArray lineFor(int templateIndex, const QByteArray& parameters, const QByteArray& currentTarget);
};
