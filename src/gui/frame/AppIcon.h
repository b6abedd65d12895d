#pragma once

#include <QIcon>

// The program's own icon: data/org.quorvel.Quorvel.svg, compiled in and drawn
// at whatever size is asked when it is asked (SvgIconEngine), so the window
// manager's sizes and the installed PNGs are one picture with the menus'.
class AppIcon {
public:
    // The sizes the window manager is offered.
    static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

    static QIcon icon();
};
