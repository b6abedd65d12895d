#include "frame/FrameGeometry.h"

#include "config/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void FrameGeometry::apply(QWidget& frame, const Settings& s) {
    if (s.alwaysOnTop)
        frame.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Below 255 the window is translucent, with the low 8 bits as opacity.
    if (s.opacity < 255)
        frame.setWindowOpacity((s.opacity & 0xFF) / 255.0);
    // A hand-edited or damaged file must not give a window larger than the
    // screen (the window system refuses absurd sizes) or one nobody can see.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(s.left, s.top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
    const int minWidth = frame.minimumWidth();
    const int minHeight = frame.minimumHeight();
    const int width = std::clamp(s.width, minWidth, std::max(minWidth, area.width()));
    const int height = std::clamp(s.height, minHeight, std::max(minHeight, area.height()));
    const int left = std::clamp(s.left, area.left(), std::max(area.left(), area.right() - width + 1));
    const int top = std::clamp(s.top, area.top(), std::max(area.top(), area.bottom() - height + 1));
    frame.setGeometry(left, top, width, height);
    if (s.maximized)
        frame.setWindowState(frame.windowState() | Qt::WindowMaximized);
}

void FrameGeometry::store(const QWidget& frame, Settings& s) {
    // A maximized window keeps the size it will come back to, so the next
    // start does not open a maximized-size normal window.
    const QRect bounds = frame.isMaximized() ? frame.normalGeometry() : frame.geometry();
    s.maximized = frame.isMaximized();
    s.left = bounds.x();
    s.top = bounds.y();
    s.width = bounds.width();
    s.height = bounds.height();
    s.opacity = qRound(frame.windowOpacity() * 255);
}
