// Build tool: one of the program's SVG pictures as a PNG of a given size,
// drawn by the same code that draws it in the program, for the icon theme
// folders of desktops that do not read SVG.
// quorvel_icon_png INPUT.svg OUTPUT.png SIZE

#include "icons/SvgDocument.h"
#include "icons/SvgPainter.h"

#include <QFile>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT.svg OUTPUT.png SIZE\n", argv[0]);
        return 2;
    }
    const int size = QByteArray(argv[3]).toInt();
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (size <= 0 || size > 4096 || !input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s at size %s\n", argv[0], argv[1], argv[3]);
        return 1;
    }
    QString error;
    const std::optional<SvgDocument> document = SvgDocument::parse(input.readAll(), &error);
    if (!document) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], qPrintable(error));
        return 1;
    }
    if (!SvgPainter::image(*document, QSize(size, size)).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
