/*
 * Builds and reads the ":NN:" prefix that carries a display line's colour number. make() turns a
 * scheme entry into a tag, taking ready-made tags for two-digit entries. read() and parse()
 * recognise any four-character ":xx:" start; parse() also returns the text after it.
 */
#include "ColourTag.h"

#include "output/Palette.h"

#include <array>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

QByteArray ColourTag::make(const ColorScheme& scheme, ColourClass colourClass) {
    return make(schemeEntryText(scheme, colourClass));
}

QByteArray ColourTag::make(const QByteArray& entry) {
    // Every received line asks for a tag; the hundred possible ones are made once.
    static const std::array<QByteArray, 100> tags = [] {
        // Built once on first use: all[7] is ":07:".
        std::array<QByteArray, 100> all;
        for (int n = 0; n < 100; ++n)
            all[std::size_t(n)] = ':' + QByteArray::number(n).rightJustified(2, '0') + ':';
        return all;
    }();
    // Two digits, as "07", index the table directly with no allocation; any other entry goes
    // through Palette::entryNumber and is zero-padded.
    if (entry.size() == 2 && isDigit(entry[0]) && isDigit(entry[1]))
        return tags[std::size_t((entry[0] - '0') * 10 + (entry[1] - '0'))];
    return ':' + QByteArray::number(Palette::entryNumber(entry)).rightJustified(2, '0') + ':';
}

bool ColourTag::read(const QByteArray& line, int* colourNumber) {
    // Only the two colons are checked, so ":ab:" still counts as a tag, with number 0.
    if (line.size() < 4 || line[0] != ':' || line[3] != ':')
        return false;
    if (isDigit(line[1]) && isDigit(line[2])) {
        *colourNumber = (line[1] - '0') * 10 + (line[2] - '0');
        return true;
    }
    bool ok = false;
    const int number = QByteArrayView(line).sliced(1, 2).toInt(&ok, 10);
    *colourNumber = ok ? number : 0;
    return true;
}

// Without a tag the whole line becomes rest and tagged stays false.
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
