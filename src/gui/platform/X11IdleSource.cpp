/*
 * Reads desktop idle time through the X screen-saver extension on its own Xlib connection, opened
 * only on the xcb platform. Any failed step leaves the display null, so isAvailable() is false and
 * idleMilliseconds() returns 0. Each call asks the server for the root window's idle time; the
 * destructor frees the info and closes the connection.
 */
#include "platform/X11IdleSource.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

X11IdleSource::X11IdleSource() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // A connection of our own: Qt's is not guaranteed to be an Xlib one.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return;
    }
    m_display = display;
    // idleMilliseconds checks this pointer as well as the display before use.
    m_info = XScreenSaverAllocInfo();
}

X11IdleSource::~X11IdleSource() {
    if (m_info)
        XFree(m_info);
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

std::uint64_t X11IdleSource::idleMilliseconds() {
    if (!m_display || !m_info)
        return 0;
    auto* display = static_cast<Display*>(m_display);
    auto* info = static_cast<XScreenSaverInfo*>(m_info);
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        return 0;
    // The extension reports idle time in milliseconds, so the value needs no conversion.
    return std::uint64_t(info->idle);
}
