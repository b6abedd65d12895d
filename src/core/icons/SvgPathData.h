#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringView>
#include <optional>

// An outline from an SVG drawing in absolute coordinates, made only of
// moves, lines, cubic curves and closes: quadratic curves are raised to
// cubics and arcs split into cubics here, so whoever paints it needs no SVG
// knowledge and the shapes (circle, rect, ...) come out as the same thing.
class SvgPathData {
public:
    enum class Kind { Move, Line, Cubic, Close };
    struct Segment {
        Kind kind = Kind::Move;
        // The control points, for a cubic only.
        QPointF c1;
        QPointF c2;
        QPointF to;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    // The "d" text of a path element; nothing on a syntax error, so a
    // malformed picture is refused instead of drawn half.
    static std::optional<SvgPathData> parse(QStringView text);
    static SvgPathData ellipse(QPointF centre, double rx, double ry);
    // Corner radii as the rect element has them: a missing one takes the
    // other's value, both are limited to half the side.
    static SvgPathData rect(const QRectF& rect, double rx, double ry);
    static SvgPathData polyline(const QList<QPointF>& points, bool closed);

    const QList<Segment>& segments() const { return m_segments; }
    bool isEmpty() const { return m_segments.isEmpty(); }

private:
    void moveTo(QPointF to);
    void lineTo(QPointF to);
    void cubicTo(QPointF c1, QPointF c2, QPointF to);
    // An endpoint arc (SVG's A command) from the current point.
    void arcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, QPointF to);
    void close();

    QList<Segment> m_segments;
    QPointF m_current;
    QPointF m_start;
};
