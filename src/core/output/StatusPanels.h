#pragma once

#include <QByteArray>
#include <QRect>
#include <array>

// The status bar of the main window: five panels of fixed width.
// 0 line-colour swatch, 1 connection state, 2 CurrentTarget,
// 3 file-transfer progress, 4 spare (acts as 3).
namespace StatusPanels {

inline constexpr std::array<int, 5> kWidths = {27, 150, 150, 200, 300};

// The panel under the mouse: only the horizontal screen position counts,
// against the main window's left edge. -1 beyond the last panel or left of
// the first.
int panelAt(int mouseScreenX, int windowLeft);

// Panel 2.
QByteArray targetText(const QByteArray& currentTarget);

struct Hint {
    QByteArray text; // English text
    int languageKey; // key in the language file's [Hints] section; 0 = no hint
};
Hint hint(int panel, bool sendRunning, bool receiveRunning);

// Panel 0's two rectangles for the line colours: the back colour first, then
// the fore colour over it. `panel` is the panel's rectangle, `barHeight` the
// status bar's height at start-up.
struct Swatch {
    QRect back;
    QRect fore;
};
Swatch swatch(const QRect& panel, int barHeight);

// Panel 3's bar width for a transfer at `percent`.
int progressWidth(int panelWidth, int percent);

} // namespace StatusPanels
