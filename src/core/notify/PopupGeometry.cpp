#include "PopupGeometry.h"
#include "text/Text.h"

#include <algorithm>

namespace PopupGeometry {

QByteArray cutText(const QByteArray& text) {
    // Characters count, not bytes: a Cyrillic text is as long as a Latin one.
    if (text.size() <= kMaxText || Text::utf16Position(text, text.size()) <= kMaxText)
        return text;
    return text.left(Text::byteOffset(text, kMaxText - 3)) + "...";
}

QSize size(const QSize& title, const QSize& time, int bodyHeight) {
    const int width = std::max({151, title.width() + time.width() + 35, kMinWidth});
    const int height = std::max(kMinHeight, title.height() + bodyHeight + 12);
    return {width, height};
}

Placement place(const QRect& workArea, std::optional<int> highestTop, int defaultHeight, const QSize& size) {
    Placement placement;
    const QRect area = workArea.isValid() ? workArea : QRect(0, 0, 640, 480);
    int bottom = area.bottom() + 1;
    if (highestTop && *highestTop < bottom)
        bottom = *highestTop;
    if (bottom - (defaultHeight + kGap) < area.top()) {
        placement.closeAllFirst = true;
        bottom = area.bottom() + 1;
    }
    const int x = area.right() + 1 - size.width();
    placement.rect = QRect(x, bottom - size.height(), size.width(), size.height());
    return placement;
}

} // namespace PopupGeometry
