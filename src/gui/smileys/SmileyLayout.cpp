/*
 * Fits smiley pictures into a QTextLayout and draws them there. addRoom() runs before layout: it
 * hides each code and widens it to its picture's width. layoutRows() then moves rows that hold a
 * taller picture down. place() turns each code's position into a rectangle once layout is done,
 * and draw() paints those rectangles.
 */
#include "SmileyLayout.h"

#include "SmileyPictures.h"

#include <QFontMetricsF>
#include <QPainter>

// The missing width is spread evenly over the code's letters. A picture 19 wide over a code
// measuring 13 leaves 6 extra, so a three-letter code gets 2 after each letter. A narrower picture
// gives a negative spacing. Entries with a bad index, no length or a range past the text's end are
// skipped.
void SmileyLayout::addRoom(const QString& text, const QList<OutputPicture>& pictures, const SmileyPictures& smileys,
                           const QFont& font, QList<QTextLayout::FormatRange>& formats) {
    const QFontMetricsF metrics(font);
    for (const OutputPicture& picture : pictures) {
        if (picture.picture < 0 || picture.picture >= smileys.set().pictureCount() || picture.length <= 0 ||
            picture.start + picture.length > text.size())
            continue;
        const QString code = text.mid(picture.start, picture.length);
        const qreal extra = smileys.set().picture(picture.picture).width - metrics.horizontalAdvance(code);
        QTextLayout::FormatRange range;
        range.start = int(picture.start);
        range.length = int(picture.length);
        range.format.setForeground(Qt::transparent);
        range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        range.format.setFontLetterSpacing(extra / qreal(picture.length));
        formats.append(range);
    }
}

qreal SmileyLayout::layoutRows(QTextLayout& layout, qreal width, const QList<OutputPicture>& pictures,
                               const SmileyPictures* smileys) {
    qreal y = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        qreal tallest = row.height();
        if (smileys) {
            const qsizetype rowEnd = row.textStart() + row.textLength();
            for (const OutputPicture& picture : pictures) {
                if (picture.start >= row.textStart() && picture.start < rowEnd &&
                    picture.picture < smileys->set().pictureCount())
                    tallest = std::max<qreal>(tallest, smileys->set().picture(picture.picture).height);
            }
        }
        // The row moves down by the extra height, so its text sits on the bottom: a 15-high row
        // holding a 19-high picture is placed at y + 4, and the next row starts 19 below.
        row.setPosition(QPointF(0, y + tallest - row.height()));
        y += tallest;
    }
    return y;
}

SmileyLayout::Placed SmileyLayout::place(const QTextLayout& layout, const QList<OutputPicture>& pictures,
                                         const SmileyPictures& smileys) {
    Placed placed;
    for (const OutputPicture& picture : pictures) {
        if (picture.picture < 0 || picture.picture >= smileys.set().pictureCount())
            continue;
        const QTextLine row = layout.lineForTextPosition(int(picture.start));
        if (!row.isValid())
            continue;
        const SmileySet::Picture& size = smileys.set().picture(picture.picture);
        const qreal left = row.cursorToX(int(picture.start));
        const qreal right = row.cursorToX(int(picture.start + picture.length));
        const qreal x = left + ((right - left) - size.width) / 2;
        const qreal bottom = row.y() + row.height();
        // A taller picture reaches up from the row's bottom into the room layoutRows() left above
        // it. A shorter picture is centred within the row.
        const qreal top = bottom - std::max<qreal>(row.height(), size.height);
        placed.emplace_back(QRectF(x, top + (bottom - top - size.height) / 2, size.width, size.height),
                            picture.picture);
    }
    return placed;
}

void SmileyLayout::draw(QPainter& painter, const QPointF& origin, const Placed& placed, const SmileyPictures& smileys,
                        bool clear) {
    for (const auto& [rect, picture] : placed)
        painter.drawPixmap(rect.topLeft() + origin, clear ? smileys.clearPixmap(picture) : smileys.pixmap(picture));
}
