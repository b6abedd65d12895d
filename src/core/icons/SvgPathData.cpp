/*
 * Turns SVG path "d" text and the basic shape elements into a list of absolute move, line, cubic
 * and close segments. A tokenizer hands command letters, numbers and flags to parse, which keeps
 * the current command, the previous one and the last control point to expand relative, shorthand
 * and repeated-parameter forms. Quadratics are raised to cubics, and arcTo converts an endpoint
 * arc to centre form and cuts it into cubics. moveTo, lineTo, cubicTo and close maintain m_current
 * and m_start, which relative coordinates, H, V, smooth curves and closes all read, so segments
 * must be added in drawing order.
 */
#include "SvgPathData.h"

#include <QtMath>
#include <cmath>

namespace {

// The path grammar's tokens: numbers with optional sign, fraction and
// exponent, separated by white space and at most one comma, and flags that
// may be written without any separator ("a1 1 0 00 1 1").
class PathTokens {
public:
    explicit PathTokens(QStringView text) : m_text(text) {}

    // Any run of white space and commas counts as one separator here.
    void skipSeparators() {
        while (m_pos < m_text.size() && (m_text[m_pos].isSpace() || m_text[m_pos] == u','))
            ++m_pos;
    }
    bool atEnd() {
        skipSeparators();
        return m_pos >= m_text.size();
    }
    // The next command letter, or a null character when a number follows.
    QChar command() {
        skipSeparators();
        if (m_pos < m_text.size() && m_text[m_pos].isLetter())
            return m_text[m_pos++];
        return {};
    }
    // Reads an optional sign, integer digits, an optional fraction and then an exponent, e.g.
    // "-.5e-3" gives -0.0005; "1.5.5" reads as 1.5 followed by .5 on the next call. On failure the
    // position is left where scanning stopped, which is harmless because parse then gives up.
    std::optional<double> number() {
        skipSeparators();
        const qsizetype begin = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == u'-' || m_text[m_pos] == u'+'))
            ++m_pos;
        bool digits = false;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit()) {
            ++m_pos;
            digits = true;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == u'.') {
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit()) {
                ++m_pos;
                digits = true;
            }
        }
        // At least one digit is needed in the integer or the fraction, so a lone "-" or "." is not
        // a number.
        if (!digits)
            return std::nullopt;
        // The exponent is taken only when a digit follows "e", optionally after its sign;
        // otherwise the "e" stays unread and later comes back as a command letter.
        if (m_pos < m_text.size() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
            qsizetype exponent = m_pos + 1;
            if (exponent < m_text.size() && (m_text[exponent] == u'-' || m_text[exponent] == u'+'))
                ++exponent;
            if (exponent < m_text.size() && m_text[exponent].isDigit()) {
                m_pos = exponent;
                while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                    ++m_pos;
            }
        }
        bool ok = false;
        const double value = m_text.mid(begin, m_pos - begin).toDouble(&ok);
        // Values that do not convert or are not finite, such as an exponent that is too large,
        // make the number fail.
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    }
    // A flag is exactly one "0" or "1" character, so "00" yields two flags without a separator.
    std::optional<bool> flag() {
        skipSeparators();
        if (m_pos < m_text.size() && (m_text[m_pos] == u'0' || m_text[m_pos] == u'1'))
            return m_text[m_pos++] == u'1';
        return std::nullopt;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Control point distance for a cubic that follows a circular arc of the
// given angle (radians) on the unit circle.
double arcHandle(double angle) {
    // For a quarter turn, tan(pi/8) is about 0.4142, giving about 0.5523 times the radius.
    return 4.0 / 3.0 * std::tan(angle / 4.0);
}

} // namespace

// m_start is the point a later close returns to.
void SvgPathData::moveTo(QPointF to) {
    m_segments.append({Kind::Move, {}, {}, to});
    m_current = m_start = to;
}

void SvgPathData::lineTo(QPointF to) {
    m_segments.append({Kind::Line, {}, {}, to});
    m_current = to;
}

void SvgPathData::cubicTo(QPointF c1, QPointF c2, QPointF to) {
    m_segments.append({Kind::Cubic, c1, c2, to});
    m_current = to;
}

void SvgPathData::close() {
    // The close segment records the subpath start as its end point, and the current point goes
    // back there.
    m_segments.append({Kind::Close, {}, {}, m_start});
    m_current = m_start;
}

void SvgPathData::arcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, QPointF to) {
    const QPointF from = m_current;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // Out-of-range parameters as SVG defines them: a zero radius is a line,
    // the same end point is nothing, radii too small grow until they fit.
    if (from == to)
        return;
    if (rx == 0 || ry == 0) {
        lineTo(to);
        return;
    }
    const double phi = qDegreesToRadians(rotationDegrees);
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, rotated into the ellipse's own axes: from maps to (x1, y1) and to maps to
    // (-x1, -y1).
    const double dx = (from.x() - to.x()) / 2;
    const double dy = (from.y() - to.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // A lambda above 1 means the chord is too long for the radii, and scaling both by sqrt(lambda)
    // makes the ellipse just fit. With rx = ry = 1 from (0,0) to (4,0), x1 = -2, lambda = 4, the
    // radii become 2, the numerator becomes 0 and the centre lands on the midpoint (2,0).
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // The denominator is zero only when x1 and y1 are both zero, which equal end points already
    // ruled out. The clamp absorbs small negative rounding after the radii are scaled.
    double factor = std::sqrt(std::max(0.0, numerator / denominator));
    // Of the two possible centres, equal flags take the one on the negative side.
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    // The centre is rotated back by phi and moved to the chord's midpoint.
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2;

    const auto angleOf = [](double ux, double uy) { return std::atan2(uy, ux); };
    const double start = angleOf((x1 - cx1) / rx, (y1 - cy1) / ry);
    double span = angleOf((-x1 - cx1) / rx, (-y1 - cy1) / ry) - start;
    // A set sweep means increasing angle, so the span is brought into (0, 2pi), otherwise into
    // (-2pi, 0). For example, -pi/2 with sweep becomes 3pi/2.
    if (sweep && span < 0)
        span += 2 * M_PI;
    else if (!sweep && span > 0)
        span -= 2 * M_PI;

    // Pieces of at most a quarter turn keep the cubics within a hair of the arc.
    const int pieces = std::max(1, int(std::ceil(std::abs(span) / (M_PI / 2) - 1e-9)));
    const double step = span / pieces;
    const double handle = arcHandle(step);
    // The unit circle point, shifted along its tangent, is stretched by rx and ry, rotated by phi
    // and moved to the centre.
    const auto onEllipse = [&](double angle, double scale, double along) {
        // The point at angle, moved "along" the tangent (for control points).
        const double ex = rx * (std::cos(angle) - along * std::sin(angle)) * scale;
        const double ey = ry * (std::sin(angle) + along * std::cos(angle)) * scale;
        return QPointF(cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy);
    };
    double angle = start;
    for (int i = 0; i < pieces; ++i) {
        const double next = angle + step;
        // c1 leaves the piece's start along the tangent and c2 approaches its end against it, both
        // at the handle distance.
        const QPointF c1 = onEllipse(angle, 1, handle);
        const QPointF c2 = onEllipse(next, 1, -handle);
        // The last piece ends exactly where asked, not where rounding lands.
        cubicTo(c1, c2, i == pieces - 1 ? to : onEllipse(next, 1, 0));
        angle = next;
    }
}

// Each loop pass handles one parameter group. A letter switches the command, and bare numbers
// repeat the current one.
std::optional<SvgPathData> SvgPathData::parse(QStringView text) {
    SvgPathData path;
    PathTokens tokens(text);
    QChar command;
    QPointF lastControl; // the second control point of the previous curve, for S and T
    QChar previous;
    bool started = false;
    while (!tokens.atEnd()) {
        const QChar letter = tokens.command();
        if (!letter.isNull()) {
            command = letter;
        } else if (command.isNull() || command == u'Z' || command == u'z') {
            return std::nullopt; // numbers before any command, or after a close
        }
        const bool relative = command.isLower();
        const QChar upper = command.toUpper();
        // The first command must be a move. A relative first "m" starts from (0,0), the default
        // current point.
        if (!started && upper != u'M')
            return std::nullopt;
        // The origin is taken before the segment is added. For example, in "m10 10 5 5" the second
        // pair is a line to (15,15).
        const QPointF origin = relative ? path.m_current : QPointF();
        // Reads the listed values in order and fails if any is missing, so "L 1" is refused.
        const auto numbers = [&tokens](std::initializer_list<double*> out) {
            for (double* value : out) {
                const std::optional<double> n = tokens.number();
                if (!n)
                    return false;
                *value = *n;
            }
            return true;
        };
        double x = 0, y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        switch (upper.unicode()) {
        case 'M':
            if (!numbers({&x, &y}))
                return std::nullopt;
            path.moveTo(origin + QPointF(x, y));
            started = true;
            // Further pairs after a move are lines.
            command = relative ? u'l' : u'L';
            break;
        case 'L':
            if (!numbers({&x, &y}))
                return std::nullopt;
            path.lineTo(origin + QPointF(x, y));
            break;
        case 'H':
            if (!numbers({&x}))
                return std::nullopt;
            // H keeps the current y and V keeps the current x, with the origin supplying only the
            // changed coordinate.
            path.lineTo(QPointF(origin.x() + x, path.m_current.y()));
            break;
        case 'V':
            if (!numbers({&y}))
                return std::nullopt;
            path.lineTo(QPointF(path.m_current.x(), origin.y() + y));
            break;
        case 'C':
            if (!numbers({&x1, &y1, &x2, &y2, &x, &y}))
                return std::nullopt;
            path.cubicTo(origin + QPointF(x1, y1), origin + QPointF(x2, y2), origin + QPointF(x, y));
            lastControl = origin + QPointF(x2, y2);
            break;
        case 'S': {
            if (!numbers({&x2, &y2, &x, &y}))
                return std::nullopt;
            // Only after C or S is the previous second control point reflected through the current
            // point, e.g. current (10,0) and last control (8,2) give (12,-2). Otherwise c1 is the
            // current point.
            const bool follows = previous == u'C' || previous == u'S';
            const QPointF c1 = follows ? 2 * path.m_current - lastControl : path.m_current;
            path.cubicTo(c1, origin + QPointF(x2, y2), origin + QPointF(x, y));
            lastControl = origin + QPointF(x2, y2);
            break;
        }
        case 'Q':
        case 'T': {
            QPointF control;
            if (upper == u'Q') {
                if (!numbers({&x1, &y1, &x, &y}))
                    return std::nullopt;
                control = origin + QPointF(x1, y1);
            } else {
                if (!numbers({&x, &y}))
                    return std::nullopt;
                const bool follows = previous == u'Q' || previous == u'T';
                control = follows ? 2 * path.m_current - lastControl : path.m_current;
            }
            const QPointF from = path.m_current;
            const QPointF to = origin + QPointF(x, y);
            // Raising the degree puts each cubic control point two thirds of the way from its end
            // point to the quadratic control point.
            path.cubicTo(from + 2.0 / 3.0 * (control - from), to + 2.0 / 3.0 * (control - to), to);
            // The quadratic control point, not the cubic ones, is kept so that a following T
            // reflects the right point.
            lastControl = control;
            break;
        }
        case 'A': {
            double rx = 0, ry = 0, rotation = 0;
            if (!numbers({&rx, &ry, &rotation}))
                return std::nullopt;
            const std::optional<bool> largeArc = tokens.flag();
            // The sweep flag is read only after a large-arc flag was read, so one missing flag
            // refuses the path.
            const std::optional<bool> sweep = largeArc ? tokens.flag() : std::nullopt;
            if (!sweep || !numbers({&x, &y}))
                return std::nullopt;
            path.arcTo(rx, ry, rotation, *largeArc, *sweep, origin + QPointF(x, y));
            break;
        }
        case 'Z':
            path.close();
            break;
        default:
            return std::nullopt;
        }
        // The upper-case letter is stored, so smooth curves reflect across mixed relative and
        // absolute commands.
        previous = upper;
    }
    return path;
}

// Four quarter-turn cubics start at the point at +rx and head towards +y first, each using the
// about 0.5523 handle scaled by its own radius.
SvgPathData SvgPathData::ellipse(QPointF centre, double rx, double ry) {
    SvgPathData path;
    const double h = arcHandle(M_PI / 2);
    const double cx = centre.x(), cy = centre.y();
    path.moveTo({cx + rx, cy});
    path.cubicTo({cx + rx, cy + h * ry}, {cx + h * rx, cy + ry}, {cx, cy + ry});
    path.cubicTo({cx - h * rx, cy + ry}, {cx - rx, cy + h * ry}, {cx - rx, cy});
    path.cubicTo({cx - rx, cy - h * ry}, {cx - h * rx, cy - ry}, {cx, cy - ry});
    path.cubicTo({cx + h * rx, cy - ry}, {cx + rx, cy - h * ry}, {cx + rx, cy});
    path.close();
    return path;
}

SvgPathData SvgPathData::rect(const QRectF& r, double rx, double ry) {
    SvgPathData path;
    // A radius of zero or less counts as missing and takes the other one. Clamping then limits
    // each radius separately: for width 10, height 4 and rx 3, ry becomes 3 and is then clamped to
    // 2, while rx stays 3.
    if (rx <= 0 && ry > 0)
        rx = ry;
    if (ry <= 0 && rx > 0)
        ry = rx;
    rx = std::clamp(rx, 0.0, r.width() / 2);
    ry = std::clamp(ry, 0.0, r.height() / 2);
    // Without rounding the outline is the closed four-corner polygon.
    if (rx <= 0 || ry <= 0) {
        return polyline({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, true);
    }
    // Starts just after the top-left rounding and alternates straight sides with quarter arcs
    // drawn with sweep set. When a radius is half its side, that side's line has zero length but
    // is still added.
    path.moveTo({r.left() + rx, r.top()});
    path.lineTo({r.right() - rx, r.top()});
    path.arcTo(rx, ry, 0, false, true, {r.right(), r.top() + ry});
    path.lineTo({r.right(), r.bottom() - ry});
    path.arcTo(rx, ry, 0, false, true, {r.right() - rx, r.bottom()});
    path.lineTo({r.left() + rx, r.bottom()});
    path.arcTo(rx, ry, 0, false, true, {r.left(), r.bottom() - ry});
    path.lineTo({r.left(), r.top() + ry});
    path.arcTo(rx, ry, 0, false, true, {r.left() + rx, r.top()});
    path.close();
    return path;
}

// The first point moves and the rest draw lines. An empty list gives an empty path with no close.
SvgPathData SvgPathData::polyline(const QList<QPointF>& points, bool closed) {
    SvgPathData path;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points.at(i));
        else
            path.lineTo(points.at(i));
    }
    if (closed && !points.isEmpty())
        path.close();
    return path;
}
