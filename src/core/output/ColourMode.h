#pragma once

// How printed lines are coloured (the ColorScheme setting).
enum class ColourMode : int {
    Monochrome = 0, // every line in the scheme's Text colour, codes removed
    Colored = 1,    // each line in its own colour, codes removed
    Ansi = 2,       // each line in its own colour, changed per character by the codes
};

// Stored values other than 0..2 colour lines as Colored does.
constexpr ColourMode colourModeFromSetting(int value) {
    return value == 0 ? ColourMode::Monochrome : value == 2 ? ColourMode::Ansi : ColourMode::Colored;
}
