/*
 * Draws the program's own smileys as vector shapes on a square of kSize units, one image per
 * picture index. pictures() makes a transparent image for each index, casts the index to Face and
 * passes a painter to draw(). draw() paints a base first: a tinted head, or a heart or hand, which
 * stop there. It then adds that face's features. The helpers share kInk and set their own pen and
 * brush on each call, so no call relies on what an earlier one left on the painter.
 */
#include "BuiltInSmileys.h"

#include "smileys/BuiltInSmileyCodes.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The enumerator order is the picture order: pictures() casts index i to Face, so moving an
// enumerator changes which picture goes with which code.
enum class Face {
    Smile,
    Sad,
    Wink,
    Grin,
    Tongue,
    Surprised,
    Neutral,
    Unsure,
    Cool,
    Crying,
    Angry,
    Kiss,
    Heart,
    BrokenHeart,
    Angel,
    Confused,
    Blush,
    ThumbsUp,
    Happy,
    Tired,
    Puzzled,
    Sealed,
};

const QColor kInk(60, 40, 10);

// The disc spans 1 to 18 on both axes. The gradient centre (7.5, 6.5) lies up and left of the
// disc's centre (9.5, 9.5), so `inner` shows as a highlight there and fades to `outer` at radius
// 10.
void head(QPainter& p, const QColor& inner, const QColor& outer) {
    QRadialGradient fill(QPointF(7.5, 6.5), 10);
    fill.setColorAt(0, inner);
    fill.setColorAt(1, outer);
    p.setBrush(fill);
    p.setPen(QPen(kInk, 1));
    p.drawEllipse(QRectF(1, 1, 17, 17));
}

void dotEyes(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QRectF(5.5, 5.5, 2.2, 3));
    p.drawEllipse(QRectF(11.3, 5.5, 2.2, 3));
}

// Qt takes angles in sixteenths of a degree, counted counter-clockwise from three o'clock. Start
// 200 with span 140 covers 200° to 340°, the lower rim, which is a smile. Start 20 with span 140
// covers 20° to 160°, the upper rim, which is a frown.
void mouthArc(QPainter& p, qreal top, qreal height, int startDeg, int spanDeg) {
    p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(5, top, 9, height), startDeg * 16, spanDeg * 16);
}

void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2, qreal width = 1.3) {
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// The path runs from the point at (9.5, 17) up the left lobe to the notch at (9.5, 5.5), then down
// the right lobe back to the point; the outline is a darker shade of the fill.
void heart(QPainter& p, const QColor& colour) {
    QPainterPath path;
    path.moveTo(9.5, 17);
    path.cubicTo(1, 11, 0, 5, 4.5, 3);
    path.cubicTo(7, 2, 9, 3.5, 9.5, 5.5);
    path.cubicTo(10, 3.5, 12, 2, 14.5, 3);
    path.cubicTo(19, 5, 18, 11, 9.5, 17);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPath(path);
}

// Angry, Blush and Kiss appear in both switches: once for their head colours and once for their
// features.
void draw(QPainter& p, Face face) {
    const QColor yellow(255, 236, 90);
    const QColor orange(245, 170, 20);
    switch (face) {
    case Face::Heart:
        heart(p, QColor(230, 30, 60));
        return;
    case Face::BrokenHeart:
        heart(p, QColor(200, 40, 70));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawPolyline(QPolygonF({QPointF(9.5, 5), QPointF(8, 9), QPointF(11, 11), QPointF(9, 16)}));
        return;
    // A hand instead of a head: a palm, an upright thumb and a blue cuff. It returns so that the
    // second switch draws no face over it.
    case Face::ThumbsUp: {
        p.setPen(QPen(kInk, 1));
        p.setBrush(yellow);
        p.drawRoundedRect(QRectF(7, 8, 9, 9), 2, 2);
        p.drawRoundedRect(QRectF(8, 2, 4, 8), 2, 2);
        p.setBrush(QColor(70, 110, 200));
        p.drawRect(QRectF(2, 8, 4, 9));
        return;
    }
    case Face::Angry:
        head(p, QColor(255, 170, 120), QColor(220, 60, 30));
        break;
    case Face::Blush:
    case Face::Kiss:
        head(p, QColor(255, 225, 150), QColor(245, 140, 60));
        break;
    default:
        head(p, yellow, orange);
        break;
    }

    switch (face) {
    case Face::Smile:
        dotEyes(p);
        mouthArc(p, 6, 8, 200, 140);
        break;
    case Face::Sad:
        dotEyes(p);
        mouthArc(p, 11.5, 6, 20, 140);
        break;
    case Face::Wink:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QRectF(5.5, 5.5, 2.2, 3));
        line(p, 11, 7.2, 14, 7.2);
        mouthArc(p, 6, 8, 200, 140);
        break;
    // The mouth has a straight top edge, and its quadratic curve dips to y 14.5, halfway between
    // 10.5 and the control point's 18.5.
    case Face::Grin: {
        dotEyes(p);
        QPainterPath mouth;
        mouth.moveTo(4.5, 10.5);
        mouth.lineTo(14.5, 10.5);
        mouth.quadTo(9.5, 18.5, 4.5, 10.5);
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawPath(mouth);
        break;
    }
    case Face::Tongue:
        dotEyes(p);
        line(p, 5.5, 11.5, 13.5, 11.5);
        // A chord from 180° spanning 180° is the lower half of the ellipse; it is drawn after the
        // mouth line, so the tongue hangs over it.
        p.setPen(QPen(QColor(150, 20, 40), 0.8));
        p.setBrush(QColor(235, 80, 100));
        p.drawChord(QRectF(8, 9, 5, 7), 180 * 16, 180 * 16);
        break;
    case Face::Surprised:
        dotEyes(p);
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(120, 40, 20));
        p.drawEllipse(QRectF(7.5, 10.5, 4, 5));
        break;
    case Face::Neutral:
        dotEyes(p);
        line(p, 6, 12.5, 13, 12.5);
        break;
    case Face::Unsure:
        dotEyes(p);
        line(p, 6, 13.5, 13, 11.5);
        break;
    case Face::Cool:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 30));
        p.drawRoundedRect(QRectF(3.5, 5, 5.5, 4), 1.5, 1.5);
        p.drawRoundedRect(QRectF(10, 5, 5.5, 4), 1.5, 1.5);
        line(p, 8.5, 6, 10.5, 6, 1);
        mouthArc(p, 7, 7, 200, 140);
        break;
    case Face::Crying:
        dotEyes(p);
        mouthArc(p, 12, 6, 20, 140);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 150, 240));
        p.drawEllipse(QRectF(4.5, 9, 2.5, 4));
        p.drawEllipse(QRectF(12.5, 9, 2.5, 4));
        break;
    case Face::Angry:
        dotEyes(p);
        line(p, 4.5, 4, 8, 5.5);
        line(p, 14.5, 4, 11, 5.5);
        mouthArc(p, 12, 6, 20, 140);
        break;
    case Face::Kiss:
        dotEyes(p);
        p.setPen(QPen(QColor(200, 20, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Each arc runs from -90° to 90°, the right half of an ellipse; two of them stacked make
        // the puckered lips.
        p.drawArc(QRectF(7.5, 10, 4, 3), -90 * 16, 180 * 16);
        p.drawArc(QRectF(7.5, 12.5, 4, 3), -90 * 16, 180 * 16);
        break;
    case Face::Angel:
        dotEyes(p);
        mouthArc(p, 6, 8, 200, 140);
        p.setPen(QPen(QColor(250, 220, 60), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 0.2, 10, 2.6));
        break;
    case Face::Confused: {
        dotEyes(p);
        QPainterPath wave;
        wave.moveTo(5.5, 13);
        wave.cubicTo(7.5, 10.5, 8.5, 15.5, 10, 13);
        wave.cubicTo(11.5, 10.5, 12.5, 15.5, 13.5, 12.5);
        p.setPen(QPen(kInk, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        break;
    }
    case Face::Blush:
        dotEyes(p);
        mouthArc(p, 7, 6, 200, 140);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 90, 90, 170));
        p.drawEllipse(QRectF(3, 9.5, 3.5, 2.5));
        p.drawEllipse(QRectF(12.5, 9.5, 3.5, 2.5));
        break;
    case Face::Happy:
        p.setPen(QPen(kInk, 1.3));
        p.setBrush(Qt::NoBrush);
        // Arcs from 0° to 180° are upper halves, so the eyes are closed arches.
        p.drawArc(QRectF(4.5, 5.5, 4, 4), 0, 180 * 16);
        p.drawArc(QRectF(10.5, 5.5, 4, 4), 0, 180 * 16);
        mouthArc(p, 6, 8, 200, 140);
        break;
    case Face::Tired:
        line(p, 4.5, 7, 8.5, 7);
        line(p, 10.5, 7, 14.5, 7);
        line(p, 6.5, 13, 12.5, 13);
        break;
    case Face::Puzzled:
        p.setPen(QPen(kInk, 1.1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3.5, 4, 5, 5));
        p.drawEllipse(QRectF(11, 5.5, 3, 3));
        p.setBrush(kInk);
        p.drawEllipse(QRectF(5.3, 5.8, 1.6, 1.6));
        p.drawEllipse(QRectF(12, 6.5, 1.2, 1.2));
        line(p, 7, 13, 12, 12);
        break;
    case Face::Sealed:
        dotEyes(p);
        line(p, 5.5, 12.5, 13.5, 12.5);
        line(p, 7, 11, 7.8, 14, 1);
        line(p, 9.5, 11, 10.3, 14, 1);
        line(p, 12, 11, 12.8, 14, 1);
        break;
    // Any other value leaves the plain head.
    default:
        break;
    }
}

} // namespace

// A ratio of 1.5 gives 19 × 1.5 = 28.5 pixels, rounded to 29. Setting the ratio on the image
// scales the painter, so draw() keeps working in kSize units at any ratio.
QList<QImage> BuiltInSmileys::pictures(qreal pixelRatio) {
    QList<QImage> images;
    const int count = BuiltInSmileyCodes::pictureCount();
    const int side = qRound(kSize * pixelRatio);
    for (int i = 0; i < count; ++i) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        // A new QImage is not initialised, so it is filled to keep everything outside the shapes
        // transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, static_cast<Face>(i));
        painter.end();
        images.append(image);
    }
    return images;
}
