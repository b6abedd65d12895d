#pragma once

#include <QByteArray>

// The codes of the program's own smiley set, one definition line per
// picture in picture order (the pictures are drawn by the window system
// layer).
class BuiltInSmileyCodes {
public:
    static QByteArray definitionText();
    static int pictureCount();
};
