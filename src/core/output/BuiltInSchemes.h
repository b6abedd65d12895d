#pragma once

#include "config/Settings.h"

#include <QList>

// Colour schemes the program brings besides those of the settings file: a
// dark and a light one, both readable on their background (every colour at
// least 4.5:1 against it). One becomes a scheme of the file when it is
// chosen in the Options dialog.
class BuiltInSchemes {
public:
    static const QList<ColorScheme>& all();
};
