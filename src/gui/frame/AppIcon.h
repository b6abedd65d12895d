#pragma once

#include <QIcon>

// The program's own icon: a speech bubble with a "Q", drawn here in every
// size so no image format plug-in is needed; data/org.quorvel.Quorvel.svg is the same
// picture for the desktop's menus.
class AppIcon {
public:
    // The sizes the window manager is offered.
    static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

    // Drawn when a size is wanted, never kept (AppIconEngine).
    static QIcon icon();
    static QPixmap pixmap(int size);
};
