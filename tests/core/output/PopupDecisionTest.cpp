/*
 * Checks popupWanted against a table of settings and window situations, built by popupSettings,
 * which turns one condition and one source choice into the Settings flags. Each row gives the
 * condition and source, then whether the target is the current window, a channel, minimized to the
 * tray and in the foreground, and the expected answer. A second test covers the server window at
 * index 0 and settings with several source flags set at once.
 */
#include "output/PopupDecision.h"
#include "config/Settings.h"

#include <gtest/gtest.h>

namespace {

// Each flag is compared against its enum, so popupSettings sets at most one condition flag and
// exactly one source flag; None leaves all four condition flags off.
enum Condition { None, Always, TrayOnly, NoFocus, Never };
enum Source { All, Active, Inactive, PrivateOnly };

Settings popupSettings(Condition condition, Source source) {
    Settings s;
    s.popupNever = condition == Never;
    s.popupAlways = condition == Always;
    s.popupTrayOnly = condition == TrayOnly;
    s.popupNoFocus = condition == NoFocus;
    s.popupAll = source == All;
    s.popupActive = source == Active;
    s.popupInactive = source == Inactive;
    s.popupPrivateOnly = source == PrivateOnly;
    return s;
}

TEST(PopupDecision, Table) {
    struct Row {
        Condition condition;
        Source source;
        // A false channel stands for a private window: the PrivateOnly rows expect a popup only
        // when channel is false.
        bool current, channel, tray, foreground;
        bool expect;
    };
    // current, channel, tray, foreground
    const Row rows[] = {
        {Never, All, false, false, true, false, false},
        {None, All, false, false, true, false, false},

        {Always, All, true, true, false, true, true},
        {Always, Active, true, true, false, true, true},
        {Always, Active, false, true, true, false, false},
        {Always, Inactive, false, true, false, true, true},
        {Always, Inactive, true, true, false, true, false},
        {Always, Inactive, true, true, true, false, true}, // current, but in the tray
        {Always, PrivateOnly, true, false, false, true, true},
        {Always, PrivateOnly, false, true, false, true, false},

        {TrayOnly, All, true, true, false, false, false},
        {TrayOnly, All, true, true, true, false, true},
        {TrayOnly, Active, true, true, true, false, true},
        {TrayOnly, Active, false, true, true, false, false},
        {TrayOnly, Inactive, false, true, true, false, true},
        {TrayOnly, Inactive, true, true, true, false, false},
        {TrayOnly, PrivateOnly, false, false, true, false, true},
        {TrayOnly, PrivateOnly, false, true, true, false, false},

        {NoFocus, All, true, true, false, true, false},
        {NoFocus, All, true, true, false, false, true},
        {NoFocus, Active, true, true, false, false, true},
        {NoFocus, Active, false, true, false, false, false},
        {NoFocus, Inactive, false, true, false, false, true},
        {NoFocus, Inactive, true, true, true, false, false}, // the tray does not excuse it here
        {NoFocus, PrivateOnly, false, false, false, false, true},
        {NoFocus, PrivateOnly, false, true, false, false, false},
    };
    for (const Row& r : rows) {
        const Settings s = popupSettings(r.condition, r.source);
        PopupSituation p;
        // Any index other than 0 serves here, since the second test shows index 0 is refused even
        // under Always and All.
        p.targetIndex = 1;
        p.windowIsCurrent = r.current;
        p.channel = r.channel;
        p.minimizedToTray = r.tray;
        p.foreground = r.foreground;
        // The enums print as their numbers in the failure message.
        EXPECT_EQ(popupWanted(s, p), r.expect)
            << "condition " << r.condition << " source " << r.source << " current " << r.current << " channel "
            << r.channel << " tray " << r.tray << " foreground " << r.foreground;
    }
}

TEST(PopupDecision, ServerWindowNeverAndFirstSourceFlagWins) {
    Settings s = popupSettings(Always, All);
    PopupSituation p;
    // Index 0, the server window, gets no popup even with Always and All set.
    p.targetIndex = 0;
    EXPECT_FALSE(popupWanted(s, p));

    // popupAll is still on from popupSettings, so three source flags are set; the current window
    // must still get its popup.
    s.popupActive = true;
    s.popupInactive = true;
    p.targetIndex = 2;
    p.windowIsCurrent = true;
    EXPECT_TRUE(popupWanted(s, p)) << "PopupActive is tested before PopupInactive";
}

} // namespace
