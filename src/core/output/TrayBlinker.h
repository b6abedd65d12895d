#pragma once

// The notification-area icon's blinking, owned by the main window frame.
class TrayBlinker {
public:
    virtual ~TrayBlinker() = default;
    // Starts blinking when the icon is shown (the window sits in the tray).
    virtual void startTrayBlinking() = 0;
};
