#pragma once

// What the desktop says about light and dark, and what the frame does with
// it. The desktop's answer is the appearance portal's "color-scheme":
// 0 no preference, 1 prefer dark, 2 prefer light.
class DesktopColourScheme {
public:
    enum class Preference { None, Dark, Light };
    enum class FramePalette { AsGiven, Dark, Standard };

    // An unknown number is no preference, as the portal asks of readers.
    static Preference fromPortal(unsigned value);
    // The palette the toolkit gives the frame may already be dark (a desktop
    // theme plug-in did it): then it is left alone whatever the preference.
    // A dark palette of our own is taken back when the desktop turns light.
    static FramePalette framePalette(Preference preference, bool givenPaletteIsDark, bool ownDarkApplied);
};
