/*
 * Reads a small, strict subset of SVG into a view box and a flat list of filled and stroked
 * outlines. Builder::read first turns the XML into an Element tree, refusing any element or
 * attribute outside fixed lists, and records each id. Builder::draw then walks that tree from the
 * root. It carries an inherited Style down by value, expands each <use> through the id table and
 * emits one Shape per drawable element. SvgDocument::parse runs both passes around working out the
 * view box; any failure leaves its reason in Builder::error and yields no document.
 */
#include "SvgDocument.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Attributes keep their document order, so applyStyle applies them in the order they were written;
// each element owns its children's subtrees.
struct Element {
    QString name;
    QList<std::pair<QString, QString>> attributes;
    std::vector<std::unique_ptr<Element>> children;

    // Linear search that returns an empty string when the key is absent. Callers treat empty and
    // missing the same way, as number() does with its fallback.
    QString attribute(QStringView key) const {
        for (const auto& [name, value] : attributes)
            if (name == key)
                return value;
        return {};
    }
};

// What descendants inherit, as SVG's presentation attributes do.
struct Style {
    // Colours are ARGB: 0xFF000000 is opaque black, and the stroke's 0 is fully transparent, which
    // draws no stroke.
    quint32 fill = 0xFF000000;
    quint32 stroke = 0;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    double opacity = 1;
    double strokeWidth = 1;
    bool evenOdd = false;
    SvgDocument::Cap cap = SvgDocument::Cap::Butt;
    SvgDocument::Join join = SvgDocument::Join::Miter;
};

// A reference to a definition reused by itself would never end; deeper
// chains than this are not drawn by anyone either.
constexpr int kMaxUseDepth = 16;

// Any other name, and any element outside the SVG namespace, rejects the whole document.
const QSet<QString>& knownElements() {
    static const QSet<QString> names{QStringLiteral("svg"),      QStringLiteral("g"),       QStringLiteral("defs"),
                                     QStringLiteral("use"),      QStringLiteral("path"),    QStringLiteral("circle"),
                                     QStringLiteral("ellipse"),  QStringLiteral("rect"),    QStringLiteral("line"),
                                     QStringLiteral("polyline"), QStringLiteral("polygon"), QStringLiteral("title"),
                                     QStringLiteral("desc")};
    return names;
}

const QSet<QString>& styleAttributes() {
    static const QSet<QString> names{
        QStringLiteral("fill"),           QStringLiteral("stroke"),         QStringLiteral("fill-opacity"),
        QStringLiteral("stroke-opacity"), QStringLiteral("opacity"),        QStringLiteral("stroke-width"),
        QStringLiteral("fill-rule"),      QStringLiteral("stroke-linecap"), QStringLiteral("stroke-linejoin")};
    return names;
}

// The geometry each element may carry besides style and an id.
QSet<QString> geometryAttributes(const QString& element) {
    if (element == u"svg")
        return {QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("viewBox"),
                QStringLiteral("version")};
    if (element == u"use")
        return {QStringLiteral("href")};
    if (element == u"path")
        return {QStringLiteral("d")};
    if (element == u"circle")
        return {QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("r")};
    if (element == u"ellipse")
        return {QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("rx"), QStringLiteral("ry")};
    if (element == u"rect")
        return {QStringLiteral("x"),      QStringLiteral("y"),  QStringLiteral("width"),
                QStringLiteral("height"), QStringLiteral("rx"), QStringLiteral("ry")};
    if (element == u"line")
        return {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2")};
    if (element == u"polyline" || element == u"polygon")
        return {QStringLiteral("points")};
    // g and defs take only style attributes and id.
    return {};
}

class Builder {
public:
    QString error;

    // A single pass over the tokens. `open` is the stack of elements whose end tag is still
    // pending, and each new element becomes a child of open.back().
    std::unique_ptr<Element> read(QXmlStreamReader& xml) {
        std::unique_ptr<Element> root;
        std::vector<Element*> open;
        int skipDepth = 0; // inside title or desc, whose text is not drawn
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // Markup inside title or desc is counted but not checked, and the matching end
                // tags count skipDepth back down to 0.
                if (skipDepth > 0) {
                    ++skipDepth;
                    continue;
                }
                const QString name = xml.name().toString();
                // Only the local name and the namespace are tested, so a prefixed element in the
                // SVG namespace is accepted, while a known name in another namespace is not.
                if (xml.namespaceUri() != u"http://www.w3.org/2000/svg" || !knownElements().contains(name))
                    return fail(QStringLiteral("unsupported element <%1>").arg(xml.qualifiedName()));
                if (name == u"title" || name == u"desc") {
                    skipDepth = 1;
                    continue;
                }
                auto element = std::make_unique<Element>();
                element->name = name;
                const QSet<QString> geometry = geometryAttributes(name);
                for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                    // attribute.name() is the local name, so a known attribute passes whatever
                    // prefix it carries.
                    const QString key = attribute.name().toString();
                    // href is also accepted in the xlink namespace older tools write.
                    const bool known = key == u"id" || styleAttributes().contains(key) || geometry.contains(key);
                    if (!known)
                        return fail(
                            QStringLiteral("unsupported attribute %1 on <%2>").arg(attribute.qualifiedName(), name));
                    element->attributes.append({key, attribute.value().toString()});
                }
                // QHash::insert replaces an existing key, so for a repeated id <use> finds the
                // element written last.
                const QString id = element->attribute(u"id");
                if (!id.isEmpty())
                    m_byId.insert(id, element.get());
                // The raw pointer is taken before the move. The Element then lives on as root or
                // among its parent's children, so the pointers in open and m_byId stay valid while
                // root exists.
                Element* raw = element.get();
                if (open.empty()) {
                    if (name != u"svg")
                        return fail(QStringLiteral("the root is <%1>, not <svg>").arg(name));
                    root = std::move(element);
                } else {
                    open.back()->children.push_back(std::move(element));
                }
                open.push_back(raw);
            } else if (token == QXmlStreamReader::EndElement) {
                // Only pushed elements are popped; the contents of title and desc unwind through
                // skipDepth instead.
                if (skipDepth > 0)
                    --skipDepth;
                else
                    open.pop_back();
            }
        }
        // A malformed document also ends the loop through atEnd, so the reader's error is checked
        // here and reported with its line.
        if (xml.hasError())
            return fail(QStringLiteral("XML: %1 at line %2").arg(xml.errorString()).arg(xml.lineNumber()));
        if (!root)
            return fail(QStringLiteral("no <svg> element"));
        return root;
    }

    // style is a copy, so an element's attributes change only what it and its descendants see,
    // never its siblings or its parent. depth counts <use> hops, not nesting.
    bool draw(const Element& element, Style style, QList<SvgDocument::Shape>& out, int depth) {
        if (!applyStyle(element, style))
            return false;
        const QString& name = element.name;
        // Style attributes on defs are still checked, but its children are drawn only when a <use>
        // reaches them.
        if (name == u"defs")
            return true;
        if (name == u"svg" || name == u"g") {
            for (const auto& child : element.children)
                if (!draw(*child, style, out, depth))
                    return false;
            return true;
        }
        if (name == u"use") {
            const QString href = element.attribute(u"href");
            // Only a "#id" reference is followed; any other form is treated as undefined.
            const Element* target = href.startsWith(u'#') ? m_byId.value(href.mid(1)) : nullptr;
            if (!target)
                return failed(QStringLiteral("<use> refers to '%1', which is not defined").arg(href));
            // The check comes before following the reference, so a chain of 16 uses draws and the
            // 17th fails. A use that reaches itself fails this way instead of recursing without
            // end.
            if (depth >= kMaxUseDepth)
                return failed(QStringLiteral("<use> refers to itself through '%1'").arg(href));
            // The target inherits the style in effect at the <use>, including the use's own
            // attributes, not the style at its definition.
            return drawReferenced(*target, style, out, depth + 1);
        }
        std::optional<SvgPathData> outline = shapeOutline(element);
        if (!outline)
            return false;
        SvgDocument::Shape shape;
        shape.outline = std::move(*outline);
        // A line has no inside to fill.
        if (name != u"line")
            shape.fill = withOpacity(style.fill, style.fillOpacity * style.opacity);
        shape.evenOdd = style.evenOdd;
        // Each alpha combines the element's own opacity with the accumulated group opacity.
        // Example: stroke #000 (alpha 255), stroke-opacity 0.5 and opacity 0.5 give round(63.75) =
        // 64.
        shape.stroke = withOpacity(style.stroke, style.strokeOpacity * style.opacity);
        shape.strokeWidth = style.strokeWidth;
        shape.cap = style.cap;
        shape.join = style.join;
        out.append(std::move(shape));
        return true;
    }

private:
    QHash<QString, const Element*> m_byId;

    std::unique_ptr<Element> fail(const QString& reason) {
        error = reason;
        return nullptr;
    }
    bool failed(const QString& reason) {
        error = reason;
        return false;
    }

    // A definition reached through <use>: drawn even when it sits in <defs>.
    bool drawReferenced(const Element& target, const Style& style, QList<SvgDocument::Shape>& out, int depth) {
        // A g target draws with its children, and a use target follows its own reference, counted
        // in depth.
        if (target.name == u"defs" || target.name == u"svg")
            return failed(QStringLiteral("<use> may not refer to <%1>").arg(target.name));
        return draw(target, style, out, depth);
    }

    static quint32 withOpacity(quint32 argb, double opacity) {
        // Opacity is clamped to 0..1, so it can never raise alpha, and an input alpha of 0 (none)
        // stays 0.
        const double alpha = (argb >> 24) * std::clamp(opacity, 0.0, 1.0);
        return (quint32(std::lround(alpha)) << 24) | (argb & 0xFFFFFF);
    }

    std::optional<double> number(const Element& element, QStringView key, double fallback) {
        QString text = element.attribute(key).trimmed();
        if (text.isEmpty())
            return fallback;
        if (text.endsWith(u"px"))
            text.chop(2);
        bool ok = false;
        const double value = text.toDouble(&ok);
        // Infinities and NaN are refused as well as unreadable text, so every stored number is
        // finite.
        if (!ok || !std::isfinite(value)) {
            error = QStringLiteral("%1=\"%2\" on <%3> is not a number in pixels")
                        .arg(key.toString(), element.attribute(key), element.name);
            return std::nullopt;
        }
        return value;
    }

    std::optional<quint32> colour(const QString& text, const Element& element, QStringView key) {
        const QString value = text.trimmed();
        // none is 0, transparent black, which withOpacity keeps at alpha 0.
        if (value == u"none")
            return 0u;
        if (value == u"black")
            return 0xFF000000u;
        if (value == u"white")
            return 0xFFFFFFFFu;
        bool ok = false;
        if (value.startsWith(u'#') && (value.size() == 4 || value.size() == 7)) {
            const uint rgb = value.mid(1).toUInt(&ok, 16);
            if (ok && value.size() == 7)
                return 0xFF000000u | rgb;
            if (ok) {
                // Each short digit is doubled: #f80 becomes 0xFFFF8800, since 0xF * 0x11 = 0xFF
                // and 0x8 * 0x11 = 0x88.
                const uint r = (rgb >> 8) & 0xF, g = (rgb >> 4) & 0xF, b = rgb & 0xF;
                return 0xFF000000u | (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11);
            }
        }
        error = QStringLiteral("%1=\"%2\" on <%3> is not #rgb, #rrggbb, none, black or white")
                    .arg(key.toString(), text, element.name);
        return std::nullopt;
    }

    bool applyStyle(const Element& element, Style& style) {
        // Attributes apply in document order, each one overriding what the parent passed down;
        // non-style keys are skipped here.
        for (const auto& [key, value] : element.attributes) {
            if (!styleAttributes().contains(key))
                continue;
            if (key == u"fill" || key == u"stroke") {
                const std::optional<quint32> argb = colour(value, element, key);
                if (!argb)
                    return false;
                (key == u"fill" ? style.fill : style.stroke) = *argb;
            } else if (key == u"fill-rule") {
                if (value != u"nonzero" && value != u"evenodd")
                    return failed(QStringLiteral("fill-rule=\"%1\" is not nonzero or evenodd").arg(value));
                style.evenOdd = value == u"evenodd";
            } else if (key == u"stroke-linecap") {
                if (value == u"butt")
                    style.cap = SvgDocument::Cap::Butt;
                else if (value == u"round")
                    style.cap = SvgDocument::Cap::Round;
                else if (value == u"square")
                    style.cap = SvgDocument::Cap::Square;
                else
                    return failed(QStringLiteral("stroke-linecap=\"%1\" is not butt, round or square").arg(value));
            } else if (key == u"stroke-linejoin") {
                if (value == u"miter")
                    style.join = SvgDocument::Join::Miter;
                else if (value == u"round")
                    style.join = SvgDocument::Join::Round;
                else if (value == u"bevel")
                    style.join = SvgDocument::Join::Bevel;
                else
                    return failed(QStringLiteral("stroke-linejoin=\"%1\" is not miter, round or bevel").arg(value));
            } else {
                // The remaining keys are stroke-width and the three opacities. An empty value
                // takes the fallback 1, so opacity="" leaves the opacity unchanged.
                const std::optional<double> n = number(element, key, 1);
                if (!n)
                    return false;
                // An opacity above 1 passes here and is clamped later in withOpacity.
                if (*n < 0)
                    return failed(QStringLiteral("%1 on <%2> is negative").arg(key, element.name));
                // The group opacity multiplies down the tree: 0.5 on a group and 0.5 on a shape
                // inside it give 0.25.
                if (key == u"stroke-width")
                    style.strokeWidth = *n;
                else if (key == u"fill-opacity")
                    style.fillOpacity = *n;
                else if (key == u"stroke-opacity")
                    style.strokeOpacity = *n;
                else
                    // Group opacity is taken as each shape's own: right for
                    // shapes that do not overlap, which is how the icons use it.
                    style.opacity *= *n;
            }
        }
        return true;
    }

    std::optional<QList<QPointF>> points(const Element& element) {
        const QString text = element.attribute(u"points");
        QList<double> values;
        // Commas and any whitespace both separate, so "1,2 3,4" and "1 2,3 4" read the same.
        const QString separated = QString(text).replace(u',', u' ').simplified();
        for (const QString& part : separated.split(u' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            values.append(part.toDouble(&ok));
            if (!ok) {
                error = QStringLiteral("points=\"%1\" on <%2> is not a list of numbers").arg(text, element.name);
                return std::nullopt;
            }
        }
        // At least two points, in pairs: "0,0 10" fails as odd, and "0,0" fails as too short.
        if (values.size() % 2 != 0 || values.size() < 4) {
            error = QStringLiteral("points=\"%1\" on <%2> is not pairs of numbers").arg(text, element.name);
            return std::nullopt;
        }
        QList<QPointF> result;
        for (qsizetype i = 0; i < values.size(); i += 2)
            result.append({values.at(i), values.at(i + 1)});
        return result;
    }

    std::optional<SvgPathData> shapeOutline(const Element& element) {
        const QString& name = element.name;
        // A missing geometry attribute counts as 0, because number() returns the fallback for
        // empty text.
        const auto get = [&](QStringView key) { return number(element, key, 0); };
        if (name == u"path") {
            std::optional<SvgPathData> path = SvgPathData::parse(element.attribute(u"d"));
            if (!path)
                error = QStringLiteral("the path data \"%1\" is not valid").arg(element.attribute(u"d"));
            return path;
        }
        if (name == u"circle" || name == u"ellipse") {
            const auto cx = get(u"cx"), cy = get(u"cy");
            const auto rx = get(name == u"circle" ? u"r" : u"rx");
            const auto ry = get(name == u"circle" ? u"r" : u"ry");
            if (!cx || !cy || !rx || !ry)
                return std::nullopt;
            // A zero or negative radius gives an empty outline rather than an error; the shape is
            // still emitted but has no outline.
            if (*rx <= 0 || *ry <= 0)
                return SvgPathData();
            return SvgPathData::ellipse({*cx, *cy}, *rx, *ry);
        }
        if (name == u"rect") {
            const auto x = get(u"x"), y = get(u"y"), w = get(u"width"), h = get(u"height");
            const auto rx = get(u"rx"), ry = get(u"ry");
            if (!x || !y || !w || !h || !rx || !ry)
                return std::nullopt;
            // As with radii, a zero or negative width or height gives an empty outline instead of
            // failing.
            if (*w <= 0 || *h <= 0)
                return SvgPathData();
            return SvgPathData::rect(QRectF(*x, *y, *w, *h), *rx, *ry);
        }
        if (name == u"line") {
            const auto x1 = get(u"x1"), y1 = get(u"y1"), x2 = get(u"x2"), y2 = get(u"y2");
            if (!x1 || !y1 || !x2 || !y2)
                return std::nullopt;
            // A line is an open two-point polyline; draw gives it no fill.
            return SvgPathData::polyline({{*x1, *y1}, {*x2, *y2}}, false);
        }
        // polyline, polygon
        const std::optional<QList<QPointF>> list = points(element);
        if (!list)
            return std::nullopt;
        // The last argument is true only for polygon, marking its outline closed.
        return SvgPathData::polyline(*list, name == u"polygon");
    }
};

} // namespace

// Returns a document only when the tree was built, a positive view box was found and every element
// drew. When error is given, it receives the builder's reason.
std::optional<SvgDocument> SvgDocument::parse(const QByteArray& text, QString* error) {
    Builder builder;
    QXmlStreamReader xml(text);
    const std::unique_ptr<Element> root = builder.read(xml);
    SvgDocument document;
    if (root) {
        // Commas and blanks both separate, so "0,0 24 24" and "0 0 24 24" give the same box.
        const QStringList box =
            root->attribute(u"viewBox").simplified().replace(u',', u' ').split(u' ', Qt::SkipEmptyParts);
        bool ok = box.size() == 4;
        QList<double> values;
        for (const QString& part : box) {
            bool number = false;
            values.append(part.toDouble(&number));
            ok = ok && number;
        }
        // A viewBox that is present but malformed, or has a zero or negative size, is an error and
        // does not fall back to width and height.
        if (ok && values.at(2) > 0 && values.at(3) > 0) {
            document.m_viewBox = QRectF(values.at(0), values.at(1), values.at(2), values.at(3));
        } else if (!box.isEmpty()) {
            builder.error = QStringLiteral("viewBox=\"%1\" is not four numbers with a positive size")
                                .arg(root->attribute(u"viewBox"));
        } else {
            const QString width = root->attribute(u"width"), height = root->attribute(u"height");
            bool wOk = false, hOk = false;
            const double w = QString(width).remove(QStringLiteral("px")).toDouble(&wOk);
            const double h = QString(height).remove(QStringLiteral("px")).toDouble(&hOk);
            if (wOk && hOk && w > 0 && h > 0)
                document.m_viewBox = QRectF(0, 0, w, h);
            else
                builder.error = QStringLiteral("neither a viewBox nor a width and height in pixels");
        }
    }
    // The error branches above leave m_viewBox empty, so isEmpty stops them before draw runs. When
    // read failed, root is null and read's own error is reported unchanged.
    if (!root || document.m_viewBox.isEmpty() || !builder.draw(*root, Style{}, document.m_shapes, 0)) {
        if (error)
            *error = builder.error;
        return std::nullopt;
    }
    return document;
}
