#pragma once

#include <QByteArray>

struct Settings;

// Whether a printed line raises a popup, from the "Popup Messages" settings
// and the situation of the line.
struct PopupSituation {
    int targetIndex = 0;          // the tab the line went to (0: the server window)
    bool windowIsCurrent = false; // that tab's caption is the CurrentTarget
    bool channel = false;         // the line's window name is a channel name
    bool minimizedToTray = false;
    bool foreground = true; // the main window is the foreground window
};

bool popupWanted(const Settings& settings, const PopupSituation& situation);
