/*
 * Supplies the status bar's geometry and texts: which fixed-width panel a mouse x falls on, each
 * panel's hint and language key, panel 0's swatch rectangles, and panel 3's progress width.
 */
#include "StatusPanels.h"

#include <algorithm>

namespace StatusPanels {

int panelAt(int mouseScreenX, int windowLeft) {
    int right = windowLeft;
    for (int i = 0; i < int(kWidths.size()); ++i) {
        const int left = right;
        right += kWidths[i];
        // Each panel's right edge is exclusive. With windowLeft 100, panel 0 spans 100..126 and
        // panel 1 starts at 127. Any x at 927 or beyond (100 + 827) gives -1.
        if (mouseScreenX >= left && mouseScreenX < right)
            return i;
    }
    return -1;
}

QByteArray targetText(const QByteArray& currentTarget) {
    return ' ' + currentTarget;
}

Hint hint(int panel, bool sendRunning, bool receiveRunning) {
    switch (panel) {
    case 0:
        return {"Line color", 26};
    case 1:
        return {"Connection status", 11};
    case 2:
        return {"Active channel/nickname", 25};
    case 3:
        if (sendRunning)
            return {"Upload active", 29};
        if (receiveRunning)
            return {"Download active", 30};
        // Panel 3 shows an upload in preference to a download when both are running.
        return {"No minimized DCC transfers", 28};
    default:
        return {{}, 0};
    }
}

Swatch swatch(const QRect& panel, int barHeight) {
    const int x = panel.x();
    const int y = panel.y();
    const int h = barHeight;
    // Corner points as the drawing names them; QRect's right/bottom are inclusive.
    return {QRect(QPoint(x + 9, y + 4), QPoint(x + h - 1, y + h - 5 - 1)),
            QRect(QPoint(x + 4, y + 1), QPoint(x + h - 5 - 1, y + h - 8 - 1))};
}

int progressWidth(int panelWidth, int percent) {
    // The bar is at most panelWidth minus 3. A 200-wide panel at 50% gives 98, and percents
    // outside 0..100 are clamped first, so 150 gives 197.
    return (panelWidth - 3) * std::clamp(percent, 0, 100) / 100;
}

} // namespace StatusPanels
