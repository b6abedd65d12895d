#pragma once

#include "config/LanguageTexts.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reading a language file: an INI file of twelve sections, each with
// "Count" and the keys "1" to Count. A language file is outside input: Count
// is clamped, values are cut as the settings file cuts them, and a file only
// replaces the texts in use when it counts as loaded.
class LanguageFile {
public:
    static constexpr int kMaxCount = 1000;
    // A key within Count that the file lacks reads as this.
    static inline const QByteArray kMissing = "*error*";

    // The sections in reading order.
    static const QList<QByteArray>& sections();
    static bool isRequired(const QByteArray& section);

    // The texts of the file at `path`; empty lists when it cannot be read.
    static LanguageTexts read(const QString& path);
    // Every required section has at least one entry.
    static bool countsAsLoaded(const LanguageTexts& texts);
};
