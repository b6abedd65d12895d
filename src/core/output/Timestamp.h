#pragma once

#include <QByteArray>
#include <QDateTime>

// The time pattern of `TimeMask`, read the way the stored masks were written:
// "h"/"hh" hours (24-hour, "hh" with a leading zero), "n"/"nn" minutes,
// "m"/"mm" minutes right after an hour field and months otherwise, "s"/"ss"
// seconds, "d"/"dd" day, "yy"/"yyyy" year, "z"/"zzz" milliseconds; letters
// in either case. Text in single or double quotes and every other character
// stay as written.
class Timestamp {
public:
    static QByteArray format(const QByteArray& mask, const QDateTime& when);
    // What a printed line starts with: the formatted time and one blank.
    static QByteArray prefix(const QByteArray& mask, const QDateTime& when) { return format(mask, when) + ' '; }
};
