#pragma once

class QWidget;
struct Settings;

// The window's place, size, opacity and stay-on-top flag as the settings
// keep them.
class FrameGeometry {
public:
    // Within the screen the saved place is on, whatever the file says.
    static void apply(QWidget& frame, const Settings& settings);
    static void store(const QWidget& frame, Settings& settings);
};
