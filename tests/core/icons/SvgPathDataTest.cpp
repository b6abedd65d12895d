#include "icons/SvgPathData.h"

#include <QLineF>
#include <gtest/gtest.h>

namespace {

using Kind = SvgPathData::Kind;

QPointF cubicAt(QPointF p0, const SvgPathData::Segment& s, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * s.c1 + 3 * u * t * t * s.c2 + t * t * t * s.to;
}

// Points along every cubic of an outline, each with its segment's start.
QList<QPointF> curvePoints(const SvgPathData& path) {
    QList<QPointF> points;
    QPointF current;
    for (const SvgPathData::Segment& s : path.segments()) {
        if (s.kind == Kind::Cubic)
            for (double t = 0; t <= 1.0; t += 0.125)
                points.append(cubicAt(current, s, t));
        current = s.to;
    }
    return points;
}

int cubicCount(const SvgPathData& path) {
    return int(std::count_if(path.segments().begin(), path.segments().end(),
                             [](const SvgPathData::Segment& s) { return s.kind == Kind::Cubic; }));
}

struct EndPoints {
    const char* text;
    QList<Kind> kinds;
    QList<QPointF> ends;
};

TEST(SvgPathData, CommandsGiveAbsoluteEndPoints) {
    const EndPoints cases[] = {
        {"M1 2 L3 4", {Kind::Move, Kind::Line}, {{1, 2}, {3, 4}}},
        {"m1 2 l3 4", {Kind::Move, Kind::Line}, {{1, 2}, {4, 6}}},
        // Pairs after a move are lines, relative when the move was.
        {"M0 0 10 0 10 10", {Kind::Move, Kind::Line, Kind::Line}, {{0, 0}, {10, 0}, {10, 10}}},
        {"m1 1 2 0 0 2", {Kind::Move, Kind::Line, Kind::Line}, {{1, 1}, {3, 1}, {3, 3}}},
        {"M1 1 H5 V7 h-2 v-3",
         {Kind::Move, Kind::Line, Kind::Line, Kind::Line, Kind::Line},
         {{1, 1}, {5, 1}, {5, 7}, {3, 7}, {3, 4}}},
        // A close returns to the subpath's start, and a relative move
        // after it starts from there.
        {"M2 2 h5 v5 z m1 1",
         {Kind::Move, Kind::Line, Kind::Line, Kind::Close, Kind::Move},
         {{2, 2}, {7, 2}, {7, 7}, {2, 2}, {3, 3}}},
        // Numbers written as tightly as the grammar allows.
        {"M1-2.5.5.5L1e1,-1E-1", {Kind::Move, Kind::Line, Kind::Line}, {{1, -2.5}, {0.5, 0.5}, {10, -0.1}}},
        {"", {}, {}},
    };
    for (const EndPoints& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SvgPathData> path = SvgPathData::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(path.has_value());
        QList<Kind> kinds;
        QList<QPointF> ends;
        for (const SvgPathData::Segment& s : path->segments()) {
            kinds.append(s.kind);
            ends.append(s.to);
        }
        EXPECT_EQ(kinds, c.kinds);
        ASSERT_EQ(ends.size(), c.ends.size());
        for (qsizetype i = 0; i < ends.size(); ++i) {
            EXPECT_NEAR(ends.at(i).x(), c.ends.at(i).x(), 1e-9) << i;
            EXPECT_NEAR(ends.at(i).y(), c.ends.at(i).y(), 1e-9) << i;
        }
    }
}

TEST(SvgPathData, MalformedDataIsRefusedWhole) {
    for (const char* text : {"L1 1", "M1", "M0 0 L1", "M0 0 Z 5 5", "M0 0 X1 1", "M0 0 A1 1 0 2 0 1 1", "M0 0 A1 1 0 0",
                             "M 0 0 L 1 -", "M0 0 L1 1e", "M0 0 C1 1 2 2", "5 5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SvgPathData::parse(QString::fromLatin1(text)).has_value());
    }
}

TEST(SvgPathData, QuadraticAndSmoothCurvesBecomeTheCubicsTheyEqual) {
    // A quadratic's control point Q becomes cubic controls 2/3 of the way
    // towards Q from either end; T and S mirror the previous control point.
    const std::optional<SvgPathData> path = SvgPathData::parse(u"M0 0 Q3 6 6 0 T12 0 C14 2 16 2 18 0 S22 -2 24 0");
    ASSERT_TRUE(path.has_value());
    const QList<SvgPathData::Segment>& s = path->segments();
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s.at(1).c1, QPointF(2, 4));
    EXPECT_EQ(s.at(1).c2, QPointF(4, 4));
    // T's control is (9, -6), the reflection of (3, 6) about (6, 0).
    EXPECT_EQ(s.at(2).c1, QPointF(8, -4));
    EXPECT_EQ(s.at(2).c2, QPointF(10, -4));
    // S's first control is (20, -2), the reflection of (16, 2) about (18, 0).
    EXPECT_EQ(s.at(4).c1, QPointF(20, -2));
    EXPECT_EQ(s.at(4).c2, QPointF(22, -2));
}

struct ArcCase {
    const char* text;
    QPointF centre;
    double radius;
    int cubics;
    // A point the arc must pass near: tells which of the four possible arcs
    // between the ends was drawn.
    QPointF through;
};

TEST(SvgPathData, ArcsFollowTheCircleTheFlagsChoose) {
    const ArcCase cases[] = {
        // Clockwise on screen (y down) from left to right goes over the top.
        {"M0 0 A5 5 0 0 1 10 0", {5, 0}, 5, 2, {5, -5}},
        {"M0 0 A5 5 0 0 0 10 0", {5, 0}, 5, 2, {5, 5}},
        // Radii too small for the ends grow until they just fit.
        {"M0 0 A1 1 0 0 1 10 0", {5, 0}, 5, 2, {5, -5}},
        // Flags written without separators, relative end point.
        {"M0 0 a5 5 0 0110 0", {5, 0}, 5, 2, {5, -5}},
        // Small and large arcs between the same ends on the same circle.
        {"M0 0 A5 5 0 0 1 5 5", {0, 5}, 5, 1, {3.5355, 1.4645}},
        {"M0 0 A5 5 0 1 0 5 5", {0, 5}, 5, 3, {-5, 5}},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SvgPathData> path = SvgPathData::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(cubicCount(*path), c.cubics);
        double nearest = 1e9;
        for (const QPointF p : curvePoints(*path)) {
            EXPECT_NEAR(QLineF(p, c.centre).length(), c.radius, c.radius * 0.003) << p.x() << "," << p.y();
            nearest = std::min(nearest, QLineF(p, c.through).length());
        }
        EXPECT_LT(nearest, 0.2);
    }
}

TEST(SvgPathData, DegenerateArcsAreALineOrNothing) {
    const std::optional<SvgPathData> zeroRadius = SvgPathData::parse(u"M0 0 A0 4 0 0 1 6 0");
    ASSERT_TRUE(zeroRadius.has_value());
    ASSERT_EQ(zeroRadius->segments().size(), 2);
    EXPECT_EQ(zeroRadius->segments().at(1).kind, Kind::Line);
    const std::optional<SvgPathData> samePoint = SvgPathData::parse(u"M3 3 A2 2 0 0 1 3 3");
    ASSERT_TRUE(samePoint.has_value());
    EXPECT_EQ(samePoint->segments().size(), 1);
}

TEST(SvgPathData, ShapesAreOutlinesOnTheirGeometry) {
    const SvgPathData circle = SvgPathData::ellipse({10, 10}, 4, 4);
    EXPECT_EQ(cubicCount(circle), 4);
    for (const QPointF p : curvePoints(circle))
        EXPECT_NEAR(QLineF(p, QPointF(10, 10)).length(), 4, 0.02);

    // A missing corner radius takes the other's value, then each is limited
    // to half its side: a wide rect with a large rx is an ellipse.
    const SvgPathData rounded = SvgPathData::rect(QRectF(0, 0, 20, 10), 30, 0);
    EXPECT_EQ(cubicCount(rounded), 4);
    for (const QPointF p : curvePoints(rounded)) {
        const double x = (p.x() - 10) / 10, y = (p.y() - 5) / 5;
        EXPECT_NEAR(x * x + y * y, 1, 0.01) << p.x() << "," << p.y();
    }
    const SvgPathData square = SvgPathData::rect(QRectF(1, 2, 3, 4), 0, 0);
    EXPECT_EQ(cubicCount(square), 0);
    EXPECT_EQ(square.segments().back().kind, Kind::Close);
    EXPECT_EQ(square.segments().at(2).to, QPointF(4, 6));
}

} // namespace
