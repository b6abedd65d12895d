#pragma once

#include "app/IdleSource.h"

// The desktop's idle time from the X server's screen-saver extension. On any
// other window system (Wayland, the offscreen platform) it tells nothing.
class X11IdleSource : public IdleSource {
public:
    X11IdleSource();
    ~X11IdleSource() override;
    X11IdleSource(const X11IdleSource&) = delete;
    X11IdleSource& operator=(const X11IdleSource&) = delete;

    std::uint64_t idleMilliseconds() override;
    bool isAvailable() const override { return m_display != nullptr; }

private:
    // Display* and XScreenSaverInfo*, kept opaque so X11's macros stay out
    // of every file that includes this one.
    void* m_display = nullptr;
    void* m_info = nullptr;
};
