#include "SvgPainter.h"

#include "icons/SvgDocument.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath painterPath(const SvgPathData& outline) {
    QPainterPath path;
    for (const SvgPathData::Segment& segment : outline.segments()) {
        switch (segment.kind) {
        case SvgPathData::Kind::Move:
            path.moveTo(segment.to);
            break;
        case SvgPathData::Kind::Line:
            path.lineTo(segment.to);
            break;
        case SvgPathData::Kind::Cubic:
            path.cubicTo(segment.c1, segment.c2, segment.to);
            break;
        case SvgPathData::Kind::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

QColor colour(quint32 argb) {
    return QColor::fromRgba(argb);
}

Qt::PenCapStyle capStyle(SvgDocument::Cap cap) {
    switch (cap) {
    case SvgDocument::Cap::Round:
        return Qt::RoundCap;
    case SvgDocument::Cap::Square:
        return Qt::SquareCap;
    case SvgDocument::Cap::Butt:
        break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle joinStyle(SvgDocument::Join join) {
    switch (join) {
    case SvgDocument::Join::Round:
        return Qt::RoundJoin;
    case SvgDocument::Join::Bevel:
        return Qt::BevelJoin;
    case SvgDocument::Join::Miter:
        break;
    }
    // SVG cuts miters off later than Qt does by default (4 against 2).
    return Qt::SvgMiterJoin;
}

} // namespace

void SvgPainter::draw(QPainter& painter, const SvgDocument& document, const QRectF& target) {
    const QRectF& box = document.viewBox();
    if (box.isEmpty() || target.isEmpty())
        return;
    const qreal scale = std::min(target.width() / box.width(), target.height() / box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-box.center());
    for (const SvgDocument::Shape& shape : document.shapes()) {
        QPainterPath path = painterPath(shape.outline);
        path.setFillRule(shape.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        if (qAlpha(shape.fill) > 0)
            painter.fillPath(path, colour(shape.fill));
        if (qAlpha(shape.stroke) > 0 && shape.strokeWidth > 0) {
            QPen pen(colour(shape.stroke), shape.strokeWidth, Qt::SolidLine, capStyle(shape.cap),
                     joinStyle(shape.join));
            pen.setMiterLimit(4);
            painter.strokePath(path, pen);
        }
    }
    painter.restore();
}

QImage SvgPainter::image(const SvgDocument& document, const QSize& pixels) {
    if (pixels.isEmpty())
        return {};
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    draw(painter, document, QRectF(QPointF(0, 0), pixels));
    return picture;
}
