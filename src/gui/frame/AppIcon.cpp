#include "frame/AppIcon.h"

#include "frame/AppIconEngine.h"

#include <QPainter>
#include <QPainterPath>

QPixmap AppIcon::pixmap(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4, 6, 56, 42), 12, 12);
    QPainterPath tail;
    tail.moveTo(16, 44);
    tail.lineTo(12, 60);
    tail.lineTo(30, 46);
    tail.closeSubpath();
    painter.setPen(QPen(QColor(0x1B, 0x4F, 0x8A), 2.5));
    painter.setBrush(QColor(0x2E, 0x7D, 0xD1));
    painter.drawPath(bubble.united(tail));
    painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(32, 27), 12, 12);
    painter.drawLine(QPointF(37, 32), QPointF(45, 41));
    return picture;
}

QIcon AppIcon::icon() {
    return QIcon(new AppIconEngine);
}
