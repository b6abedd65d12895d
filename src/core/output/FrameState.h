#pragma once

// What the output asks of the main window at the moment a line is printed.
class FrameState {
public:
    virtual ~FrameState() = default;
    virtual bool isInputLineEmpty() const = 0;
    virtual bool isMinimizedToTray() const = 0;
    virtual bool isForeground() const = 0;
};
