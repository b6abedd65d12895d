#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The program's own pictures for the tool bar and the tray (data/icons, one
// line style with a light rim so they read on light and dark panels), for
// where the desktop's icon theme has no picture of the name asked.
class IconSet {
public:
    // The tool bar's pictures, each named as the icon theme names it.
    static QStringList toolBarNames();
    // The theme's picture of that name, else ours.
    static QIcon themed(const QString& name);
    // Ours alone; a null icon for a name we have no picture of.
    static QIcon own(const QString& name);
    // The tray icon, and the one that blinks while a private message waits;
    // the theme's panel icon of the program comes first where it has one.
    static QIcon tray(bool messageWaiting);
    // The resource holding our picture of that name.
    static QString fileName(const QString& name);
};
