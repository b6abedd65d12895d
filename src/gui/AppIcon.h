#pragma once

#include <QIcon>

// The program's own icon: a speech bubble with a "Q", drawn here in every
// size so no image format plug-in is needed; data/quorvel.svg is the same
// picture for the desktop's menus.
class AppIcon {
public:
    static QIcon icon();
    static QPixmap pixmap(int size);
};
