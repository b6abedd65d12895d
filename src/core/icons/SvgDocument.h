#pragma once

#include "SvgPathData.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// A picture in the small part of SVG our own icons are drawn in: shapes
// (path, circle, ellipse, rect, line, polyline, polygon) in groups, with
// definitions reused through "use", flat fill and stroke colours with
// opacity, caps and joins. Anything else (transforms, gradients, text, CSS)
// is refused with a reason rather than drawn wrongly, so an icon edited in a
// drawing program that adds such things fails its test instead of looking
// different in the program than in the editor.
class SvgDocument {
public:
    enum class Cap { Butt, Round, Square };
    enum class Join { Miter, Round, Bevel };
    struct Shape {
        SvgPathData outline;
        // 0xAARRGGBB with the opacities applied; alpha 0 paints nothing.
        quint32 fill = 0;
        bool evenOdd = false;
        quint32 stroke = 0;
        double strokeWidth = 1;
        Cap cap = Cap::Butt;
        Join join = Join::Miter;
    };

    // Nothing, with the reason in *error when asked, for text that is not
    // such a picture.
    static std::optional<SvgDocument> parse(const QByteArray& text, QString* error = nullptr);

    // The user space shown (the viewBox, else 0 0 width height).
    const QRectF& viewBox() const { return m_viewBox; }
    // In painting order.
    const QList<Shape>& shapes() const { return m_shapes; }

private:
    QRectF m_viewBox;
    QList<Shape> m_shapes;
};
