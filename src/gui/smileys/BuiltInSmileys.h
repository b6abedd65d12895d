#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The pictures of the program's own smiley set (its codes are
// BuiltInSmileyCodes), drawn here at start: used when there is no
// "SMILIES" folder beside the program.
class BuiltInSmileys {
public:
    static constexpr int kSize = 19;

    // The pictures, on a transparent background, drawn for a screen of that
    // pixel ratio: kSize × ratio pixels, each image carrying the ratio.
    static QList<QImage> pictures(qreal pixelRatio = 1.0);
};
