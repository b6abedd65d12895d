#pragma once

#include "output/OutputLine.h"

#include <QList>
#include <QRectF>
#include <QTextLayout>
#include <vector>

class SmileyPictures;

// Smiley pictures inside a laid-out text: the code stays in the text,
// unseen, its letters spread to the picture's width, and the picture is
// drawn over that room. Hit testing, selection and copying see the code.
class SmileyLayout {
public:
    using Placed = std::vector<std::pair<QRectF, int>>;

    // The formats that make each picture's room.
    static void addRoom(const QString& text, const QList<OutputPicture>& pictures, const SmileyPictures& smileys,
                        const QFont& font, QList<QTextLayout::FormatRange>& formats);
    // Lays the rows out at `width` (between beginLayout and endLayout): a row
    // holding a picture taller than its text grows, the text on its bottom.
    // Returns the height of all rows. `smileys` null: plain rows.
    static qreal layoutRows(QTextLayout& layout, qreal width, const QList<OutputPicture>& pictures,
                            const SmileyPictures* smileys);
    // Where each picture goes, from the layout's origin (after endLayout).
    static Placed place(const QTextLayout& layout, const QList<OutputPicture>& pictures, const SmileyPictures& smileys);
    // `clear`: the pictures without the background they were prepared on.
    static void draw(QPainter& painter, const QPointF& origin, const Placed& placed, const SmileyPictures& smileys,
                     bool clear = false);
};
