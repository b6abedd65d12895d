#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;
class SvgDocument;

// Draws an SvgDocument with QPainter: vectors straight onto the painter, so
// the picture is as sharp as the device it lands on, whatever its pixel ratio.
class SvgPainter {
public:
    // The view box fitted into target, centred, keeping its proportions.
    static void draw(QPainter& painter, const SvgDocument& document, const QRectF& target);
    // The picture in pixels of that size on a transparent background.
    static QImage image(const SvgDocument& document, const QSize& pixels);
};
