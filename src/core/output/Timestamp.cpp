/*
 * Formats a date-time by walking the mask once. Quoted text is copied, each run of one letter
 * (either case) becomes a single field, and other characters are copied. The afterHour flag
 * carries over between fields, so an "m" after an hour reads as minutes.
 */
#include "Timestamp.h"

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

QByteArray number(int value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

} // namespace

QByteArray Timestamp::format(const QByteArray& mask, const QDateTime& when) {
    const QDate date = when.date();
    const QTime time = when.time();
    QByteArray out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const char c = mask.at(i);
        // An unclosed quote copies the rest of the mask, and stop + 1 then moves i past the end,
        // which ends the loop.
        if (c == '"' || c == '\'') {
            const qsizetype end = mask.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            out += mask.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const char l = lower(c);
        qsizetype run = 1;
        // The run ignores case, so "hH" is one two-letter field. "hhh" still gives two digits.
        while (i + run < mask.size() && lower(mask.at(i + run)) == l)
            ++run;
        switch (l) {
        case 'h':
            out += number(time.hour(), run >= 2 ? 2 : 1);
            afterHour = true;
            break;
        case 'n':
            out += number(time.minute(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'm':
            // In "hh:mm" the colon goes through the default case and leaves afterHour set, so "mm"
            // gives minutes. In "dd/mm" it gives the month.
            out += afterHour ? number(time.minute(), run >= 2 ? 2 : 1) : number(date.month(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 's':
            out += number(time.second(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'd':
            out += number(date.day(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'y':
            // "y" and "yy" both give the year modulo 100 padded to two digits. Three or more
            // letters give the full year.
            out += run <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
            afterHour = false;
            break;
        case 'z':
            // "z" and "zz" give unpadded milliseconds, while three or more pad to three, so 5 ms
            // reads "005".
            out += number(time.msec(), run >= 3 ? 3 : 1);
            afterHour = false;
            break;
        default:
            out += mask.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}
