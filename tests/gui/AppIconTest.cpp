#include "frame/AppIcon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// The icon is drawn for each size asked: the window manager still gets every
// size from 16 to 256 pixels, each a real picture, and a size nobody listed
// comes out sharp at that size rather than scaled from another.
TEST(AppIcon, DrawsEverySizeWhenAsked) {
    const QIcon icon = AppIcon::icon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    ASSERT_EQ(sizes.size(), qsizetype(std::size(AppIcon::kSizes)));
    for (const QSize size : sizes + QList<QSize>{QSize(40, 40)}) {
        SCOPED_TRACE(size.width());
        const QImage image = icon.pixmap(size).toImage();
        EXPECT_EQ(image.size(), size);
        // The bubble's blue fills the middle; the corner stays transparent.
        EXPECT_EQ(image.pixelColor(size.width() / 4, size.height() / 3).alpha(), 255);
        EXPECT_EQ(image.pixelColor(0, size.height() - 1).alpha(), 0);
    }
}

} // namespace
