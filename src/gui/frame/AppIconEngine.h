#pragma once

#include <QIconEngine>

// Draws the program's icon at whatever size is asked, when it is asked. A
// QIcon of ready pixmaps kept all eight sizes for the life of the window
// (350 KB, most of it the 256-pixel one) only to hand them to the window
// manager once.
class AppIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
};
