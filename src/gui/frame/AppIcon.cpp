#include "frame/AppIcon.h"

#include "icons/SvgIconEngine.h"

QIcon AppIcon::icon() {
    QList<QSize> sizes;
    for (const int side : kSizes)
        sizes.append(QSize(side, side));
    // A QIcon of ready pixmaps kept all eight sizes for the life of the
    // window (350 KB, most of it the 256-pixel one) only to hand them to the
    // window manager once; the engine draws each when asked and keeps none.
    return QIcon(new SvgIconEngine(QStringLiteral(":/icons/" QUORVEL_APPLICATION_ID ".svg"), sizes));
}
