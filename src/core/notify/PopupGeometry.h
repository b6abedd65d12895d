#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <optional>

// Where a popup goes and how big it is: popups pile up from the bottom-right
// corner of the work area, each directly above the previous one, and the pile
// starts afresh when the next one would leave the screen.
namespace PopupGeometry {

inline constexpr qsizetype kMaxText = 255;
inline constexpr int kTextWidth = 190;
inline constexpr int kMinWidth = 217;
inline constexpr int kMinHeight = 36;
inline constexpr int kGap = 4;

// A text longer than 255 characters becomes its first 252 and "...".
QByteArray cutText(const QByteArray& text);

// From the measured title, time and wrapped body (or picture) heights.
QSize size(const QSize& title, const QSize& time, int bodyHeight);

struct Placement {
    QRect rect;
    // Every popup alive closes first: the pile reached the top.
    bool closeAllFirst = false;
};
// `highestTop`: the top edge of the highest popup alive, if any;
// `defaultHeight`: a popup with one-blank texts.
Placement place(const QRect& workArea, std::optional<int> highestTop, int defaultHeight, const QSize& size);

} // namespace PopupGeometry
