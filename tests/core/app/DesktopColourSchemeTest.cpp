/*
 * DesktopColourScheme turns the desktop portal's colour-scheme number into a preference. It then
 * picks the frame's palette from that preference, whether the palette already given is dark, and
 * whether its own palette is dark.
 */
#include "app/DesktopColourScheme.h"

#include <gtest/gtest.h>

using Preference = DesktopColourScheme::Preference;
using FramePalette = DesktopColourScheme::FramePalette;

// Only 1 and 2 carry a preference; 0, 3 and the largest unsigned value all give None.
TEST(DesktopColourScheme, PortalNumbersBeyondTheKnownOnesAreNoPreference) {
    EXPECT_EQ(DesktopColourScheme::fromPortal(0), Preference::None);
    EXPECT_EQ(DesktopColourScheme::fromPortal(1), Preference::Dark);
    EXPECT_EQ(DesktopColourScheme::fromPortal(2), Preference::Light);
    EXPECT_EQ(DesktopColourScheme::fromPortal(3), Preference::None);
    EXPECT_EQ(DesktopColourScheme::fromPortal(0xFFFFFFFFu), Preference::None);
}

// In this table, a dark wish gives Dark unless the given palette is already dark. Otherwise a dark
// own palette goes back to Standard, while anything else keeps the palette as given.
TEST(DesktopColourScheme, ThePaletteFollowsTheWishUnlessTheToolkitAlreadyDidIt) {
    struct Case {
        Preference preference;
        bool givenDark;
        bool ownDark;
        FramePalette expected;
    };
    const Case cases[] = {
        {Preference::Dark, false, false, FramePalette::Dark},
        {Preference::Dark, false, true, FramePalette::Dark},
        // A desktop theme plug-in has made the palette dark already.
        {Preference::Dark, true, false, FramePalette::AsGiven},
        {Preference::Light, false, false, FramePalette::AsGiven},
        {Preference::Light, false, true, FramePalette::Standard},
        {Preference::None, false, true, FramePalette::Standard},
        {Preference::None, false, false, FramePalette::AsGiven},
        // A dark palette from the toolkit is never lightened by us.
        {Preference::Light, true, false, FramePalette::AsGiven},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopColourScheme::framePalette(c.preference, c.givenDark, c.ownDark), c.expected)
            << int(c.preference) << " given dark " << c.givenDark << " own dark " << c.ownDark;
}
