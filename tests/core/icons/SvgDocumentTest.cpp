/*
 * Tests the SVG parser that turns icon files into a view box and a flat list of drawable shapes.
 * It covers how style attributes inherit, how <use> repeats definitions, how the box is chosen,
 * which inputs are refused with a reason, and that every shipped icon parses and stays inside a
 * square box. Colors are checked as 32-bit values with alpha in the top byte, so a value >> 24 of
 * 0 means nothing is painted.
 */
#include "icons/SvgDocument.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Wraps a body in an <svg> root carrying the SVG and XLink namespaces and the given root
// attributes, with a 24 by 24 viewBox unless another is passed.
QByteArray svg(const char* body, const char* root = R"(viewBox="0 0 24 24")") {
    return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )") + root +
           ">" + body + "</svg>";
}

// Parses the text and records a test failure with the parser's message if it is refused; a default
// document is then returned so the test can go on.
SvgDocument parsed(const QByteArray& text) {
    QString error;
    std::optional<SvgDocument> document = SvgDocument::parse(text, &error);
    EXPECT_TRUE(document.has_value()) << error.toStdString();
    return document.value_or(SvgDocument());
}

TEST(SvgDocument, StyleIsInheritedAndOverriddenAsInSvg) {
    const SvgDocument document = parsed(svg(R"(
        <g fill="#123" stroke="#00FF00" stroke-width="3" stroke-linecap="round" stroke-linejoin="bevel">
          <rect x="1" y="1" width="4" height="4"/>
          <circle cx="12" cy="12" r="3" fill="none" stroke-opacity="0.5"/>
        </g>
        <line x1="0" y1="0" x2="5" y2="5"/>)"));
    EXPECT_EQ(document.viewBox(), QRectF(0, 0, 24, 24));
    ASSERT_EQ(document.shapes().size(), 3);
    const SvgDocument::Shape& rect = document.shapes().at(0);
    // "#123" is short hex with each digit doubled, giving 0xFF112233 at full alpha.
    EXPECT_EQ(rect.fill, 0xFF112233u);
    EXPECT_EQ(rect.stroke, 0xFF00FF00u);
    EXPECT_EQ(rect.strokeWidth, 3);
    EXPECT_EQ(rect.cap, SvgDocument::Cap::Round);
    EXPECT_EQ(rect.join, SvgDocument::Join::Bevel);
    const SvgDocument::Shape& circle = document.shapes().at(1);
    EXPECT_EQ(circle.fill >> 24, 0u);
    // stroke-opacity 0.5 gives alpha 0x80 on the inherited green, and fill none leaves alpha 0.
    EXPECT_EQ(circle.stroke, 0x8000FF00u);
    // Outside the group: SVG's initial values, black fill and no stroke;
    // a line is never filled.
    const SvgDocument::Shape& line = document.shapes().at(2);
    EXPECT_EQ(line.fill >> 24, 0u);
    EXPECT_EQ(line.stroke >> 24, 0u);
    EXPECT_EQ(line.strokeWidth, 1);
}

TEST(SvgDocument, UseDrawsADefinitionWithItsOwnStyleOverTheDefinitionsGaps) {
    // The icons' light rim: the same glyph twice, wide and light under
    // narrow and dark; what the glyph sets itself stays in both passes.
    const SvgDocument document = parsed(svg(R"(
        <defs><g id="glyph"><path d="M2 2 H20"/><circle cx="12" cy="12" r="4" fill="#FF0000"/></g></defs>
        <use xlink:href="#glyph" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.5"/>
        <use href="#glyph" fill="none" stroke="#000000" stroke-width="2"/>)"));
    ASSERT_EQ(document.shapes().size(), 4) << "definitions are drawn only where used";
    // Each <use> expands the group in place, path then circle, twice. opacity 0.5 halves the alpha
    // of every color, so the white stroke becomes 0x80FFFFFF and the circle's own red fill
    // 0x80FF0000. Both xlink:href and href name the definition.
    EXPECT_EQ(document.shapes().at(0).stroke, 0x80FFFFFFu);
    EXPECT_EQ(document.shapes().at(0).strokeWidth, 4);
    EXPECT_EQ(document.shapes().at(0).fill >> 24, 0u);
    EXPECT_EQ(document.shapes().at(1).fill, 0x80FF0000u);
    EXPECT_EQ(document.shapes().at(2).stroke, 0xFF000000u);
    // The circle keeps its own red fill over the use's none, but takes the use's stroke width of
    // 2.
    EXPECT_EQ(document.shapes().at(3).fill, 0xFFFF0000u);
    EXPECT_EQ(document.shapes().at(3).strokeWidth, 2);
}

TEST(SvgDocument, SizeWithoutViewBoxIsTheUserSpace) {
    // Without a viewBox, the width and height, with or without px, make the box from the origin.
    // With a viewBox, width and height do not change it, and commas may separate its numbers.
    EXPECT_EQ(parsed(svg(R"(<path d="M0 0 H1"/>)", R"(width="48px" height="32")")).viewBox(), QRectF(0, 0, 48, 32));
    EXPECT_EQ(parsed(svg("", R"(viewBox="-2,-2 28 28" width="10" height="10")")).viewBox(), QRectF(-2, -2, 28, 28));
}

TEST(SvgDocument, WhatItCannotDrawFaithfullyIsRefusedWithAReason) {
    struct Refused {
        QByteArray text;
        const char* reason; // a part of the message
    };
    // Each refused input must name its problem: the reason text is looked for in the error
    // message.
    const Refused cases[] = {
        {svg(R"x(<path d="M0 0 H4" transform="rotate(45)"/>)x"), "transform"},
        {svg(R"(<path d="M0 0 H4" style="fill:red"/>)"), "style"},
        {svg(R"(<text x="0" y="10">Hi</text>)"), "<text>"},
        {svg(R"x(<linearGradient id="g"/><rect width="4" height="4" fill="url(#g)"/>)x"), "linearGradient"},
        {svg(R"(<rect width="4" height="4" fill="red"/>)"), "fill=\"red\""},
        {svg(R"(<rect width="4" height="4" fill="#12"/>)"), "fill=\"#12\""},
        {svg(R"(<rect width="4mm" height="4"/>)"), "width=\"4mm\""},
        {svg(R"(<path d="M0 0 Q1"/>)"), "path data"},
        {svg(R"(<circle r="2" stroke-width="-1"/>)"), "negative"},
        {svg(R"(<polygon points="1 2 3"/>)"), "points"},
        {svg(R"(<use href="#nowhere"/>)"), "nowhere"},
        {svg(R"(<g id="loop"><use href="#loop"/></g>)"), "itself"},
        {svg(R"(<path d="M0 0 H4" stroke-linecap="pointy"/>)"), "stroke-linecap"},
        {svg("", R"(viewBox="0 0 0 24")"), "viewBox"},
        {svg("", R"(width="2in" height="2in")"), "neither"},
        {R"(<svg viewBox="0 0 24 24"><path d="M0 0 H4"/></svg>)", "<svg>"}, // no SVG namespace
        {R"(<html xmlns="http://www.w3.org/2000/svg"/>)", "<html>"},
        {svg("<path d='M0 0 H4'>"), "XML"},
        {"", "XML"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString error;
        EXPECT_FALSE(SvgDocument::parse(c.text, &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

TEST(SvgDocument, TitlesAndDescriptionsAreNotDrawn) {
    // Text inside <title> and <desc>, nested elements included, draws nothing; only the ellipse is
    // a shape.
    const SvgDocument document =
        parsed(svg(R"(<title>Find<b>bold</b></title><desc>a lens</desc><ellipse cx="5" cy="5" rx="2" ry="1"/>)"));
    EXPECT_EQ(document.shapes().size(), 1);
}

// Where a shape may reach, with half its stroke.
QRectF reach(const SvgDocument::Shape& shape) {
    // Starts from far sentinels and widens by every segment end point and, for cubics, both
    // control points, which bound the curve.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    const auto take = [&](QPointF p) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    };
    for (const SvgPathData::Segment& s : shape.outline.segments()) {
        take(s.to);
        if (s.kind == SvgPathData::Kind::Cubic) {
            take(s.c1);
            take(s.c2);
        }
    }
    // Half the stroke width counts only when the stroke shows, with alpha above 0: a stroke of
    // width 2 adds 1 on each side.
    const double half = (shape.stroke >> 24) ? shape.strokeWidth / 2 : 0;
    return QRectF(QPointF(left - half, top - half), QPointF(right + half, bottom + half));
}

// Every picture we ship is one this parser draws whole, square, and
// inside its box: a clipped rim or a glyph cut at the edge shows at 16 px.
TEST(ShippedIcons, EveryPictureParsesAndStaysInsideItsBox) {
    // Every .svg in the icons folder, plus the application icon, is checked; an empty folder
    // fails, so a wrong path cannot pass.
    const QDir folder(QStringLiteral(QUORVEL_SOURCE_DIR "/data/icons"));
    QStringList files;
    for (const QString& name : folder.entryList({QStringLiteral("*.svg")}, QDir::Files))
        files.append(folder.filePath(name));
    ASSERT_FALSE(files.isEmpty()) << folder.path().toStdString();
    files.append(QStringLiteral(QUORVEL_SOURCE_DIR "/data/org.quorvel.Quorvel.svg"));
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const SvgDocument document = parsed(file.readAll());
        EXPECT_FALSE(document.shapes().isEmpty());
        EXPECT_EQ(document.viewBox().width(), document.viewBox().height());
        // A shape's control points bound its curve from outside, so a hair
        // beyond the box is allowed for the curves.
        const QRectF allowed = document.viewBox().adjusted(-0.15, -0.15, 0.15, 0.15);
        for (qsizetype i = 0; i < document.shapes().size(); ++i)
            EXPECT_TRUE(allowed.contains(reach(document.shapes().at(i)))) << "shape " << i;
    }
}

} // namespace
