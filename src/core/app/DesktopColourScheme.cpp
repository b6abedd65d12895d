#include "app/DesktopColourScheme.h"

DesktopColourScheme::Preference DesktopColourScheme::fromPortal(unsigned value) {
    switch (value) {
    case 1:
        return Preference::Dark;
    case 2:
        return Preference::Light;
    default:
        return Preference::None;
    }
}

DesktopColourScheme::FramePalette DesktopColourScheme::framePalette(Preference preference, bool givenPaletteIsDark,
                                                                    bool ownDarkApplied) {
    if (preference == Preference::Dark)
        return givenPaletteIsDark && !ownDarkApplied ? FramePalette::AsGiven : FramePalette::Dark;
    return ownDarkApplied ? FramePalette::Standard : FramePalette::AsGiven;
}
