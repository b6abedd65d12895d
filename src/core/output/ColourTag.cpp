#include "ColourTag.h"

#include "output/Palette.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

QByteArray ColourTag::make(const ColorScheme& scheme, ColourClass colourClass) {
    return make(schemeEntryText(scheme, colourClass));
}

QByteArray ColourTag::make(const QByteArray& entry) {
    if (entry.size() == 2 && isDigit(entry[0]) && isDigit(entry[1]))
        return ':' + entry + ':';
    return ':' + QByteArray::number(Palette::entryNumber(entry)).rightJustified(2, '0') + ':';
}

bool ColourTag::read(const QByteArray& line, int* colourNumber) {
    if (line.size() < 4 || line[0] != ':' || line[3] != ':')
        return false;
    bool ok = false;
    const int number = QByteArrayView(line).sliced(1, 2).toInt(&ok, 10);
    *colourNumber = ok ? number : 0;
    return true;
}

ColourTag::Parsed ColourTag::parse(const QByteArray& line) {
    Parsed out;
    if (line.size() < 4 || line[0] != ':' || line[3] != ':') {
        out.rest = line;
        return out;
    }
    bool ok = false;
    const int number = line.mid(1, 2).toInt(&ok, 10);
    out.tagged = true;
    out.colourNumber = ok ? number : 0;
    out.rest = line.mid(4);
    return out;
}
