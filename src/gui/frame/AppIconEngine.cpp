#include "frame/AppIconEngine.h"

#include "frame/AppIcon.h"

#include <QPainter>

void AppIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    painter->drawPixmap(square, AppIcon::pixmap(side));
}

QPixmap AppIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    return side > 0 ? AppIcon::pixmap(side) : QPixmap();
}

QIconEngine* AppIconEngine::clone() const {
    return new AppIconEngine;
}

QString AppIconEngine::key() const {
    return QStringLiteral("AppIconEngine");
}

QList<QSize> AppIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const int side : AppIcon::kSizes)
        sizes.append(QSize(side, side));
    return sizes;
}
