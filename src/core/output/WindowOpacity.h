#pragma once

#include <QByteArray>
#include <QString>

// "Icrease Opacity" and "Decrease Opacity": steps of 2 between 255 (opaque)
// and the lowest odd or even level, never past either end.
namespace WindowOpacity {

inline int increased(int opacity) {
    return opacity < 255 ? (opacity + 2 > 255 ? 255 : opacity + 2) : opacity;
}
inline int decreased(int opacity) {
    return opacity > 1 ? opacity - 2 : opacity;
}
// What the status bar shows after a step: " 50%".
inline QByteArray percentText(int opacity) {
    return " " + QByteArray::number(opacity * 100 / 255) + "%";
}
// The tray icon's tip: the window title, at most 63 characters.
inline QString trayTip(const QString& title) {
    return title.left(63);
}

} // namespace WindowOpacity
