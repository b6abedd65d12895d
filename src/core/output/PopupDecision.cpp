/*
 * Decides in two stages whether a line raises a popup. A mode flag sets the condition on the main
 * window, then sourceAllows filters by the line's tab. Lines for the server window never raise a
 * popup.
 */
#include "PopupDecision.h"

#include "config/Settings.h"

namespace {

// The source group: the first set flag decides; none set means every line.
bool sourceAllows(const Settings& s, const PopupSituation& p, bool inactiveAlsoInTray) {
    if (s.popupActive)
        return p.windowIsCurrent;
    // A line in the current tab still passes only under popupAlways, and only while the window
    // sits in the tray.
    if (s.popupInactive)
        return !p.windowIsCurrent || (inactiveAlsoInTray && p.minimizedToTray);
    if (s.popupPrivateOnly)
        return !p.channel;
    return true;
}

} // namespace

bool popupWanted(const Settings& s, const PopupSituation& p) {
    if (s.popupNever || p.targetIndex == 0)
        return false;
    if (s.popupAlways)
        return sourceAllows(s, p, true);
    if (s.popupTrayOnly)
        return p.minimizedToTray && sourceAllows(s, p, false);
    if (s.popupNoFocus)
        return !p.foreground && sourceAllows(s, p, false);
    return false;
}
