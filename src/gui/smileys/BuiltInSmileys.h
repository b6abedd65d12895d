#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The program's own smiley set, drawn here at start: used when there is no
// "SMILIES" folder beside the program. Its definition text follows the
// folder format (one line of codes per picture).
class BuiltInSmileys {
public:
    static constexpr int kSize = 19;

    // One line per picture, in picture order.
    static QByteArray definitionText();
    // The pictures, on a transparent background.
    static QList<QImage> pictures();
};
