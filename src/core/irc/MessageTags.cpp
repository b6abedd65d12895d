/*
 * Parses the IRCv3 tag section in front of a server line into key/value pairs and undoes the value
 * escaping. It also reads the line's time from the time or t tag. take() returns a view into the
 * caller's line, so that line must outlive the view; the tags keep their own copies. escape and
 * unescape are reverse mappings for semicolon, blank, backslash, CR and LF.
 */
#include "irc/MessageTags.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace {

// Reads exactly count decimal digits starting at at. It fails on a text that is too short or on
// any non-digit, and then leaves value untouched. Callers ask for at most 4 digits, so the int
// cannot overflow.
bool readDigits(QByteArrayView text, qsizetype at, qsizetype count, int* value) {
    if (at + count > text.size())
        return false;
    int result = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    *value = result;
    return true;
}

} // namespace

QByteArrayView MessageTags::take(const QByteArray& wireLine, MessageTags& tags) {
    tags.clear();
    if (!wireLine.startsWith('@'))
        return wireLine;
    const qsizetype end = wireLine.indexOf(' ');
    // With no blank, no message follows. The tags are not parsed either, and tags stays empty.
    if (end < 0)
        return {};
    // rest starts at the blank, and every leading blank is stripped: "@a=1   PING" gives "PING".
    QByteArrayView rest = QByteArrayView(wireLine).sliced(end);
    while (rest.startsWith(' '))
        rest = rest.sliced(1);
    // A section beyond the bound is skipped whole: what it would have said
    // cannot be trusted half read.
    if (end - 1 > kMostTagBytes)
        return rest;
    // The section runs from just after '@' up to the first blank. Its length, end - 1, is the
    // value checked against kMostTagBytes.
    const QByteArrayView section = QByteArrayView(wireLine).sliced(1, end - 1);
    qsizetype from = 0;
    // Using <= lets a trailing empty item be visited. The limit counts distinct keys, because a
    // repeated key replaces an entry instead of adding one.
    while (from <= section.size() && tags.m_tags.size() < kMostTags) {
        qsizetype semicolon = section.indexOf(';', from);
        if (semicolon < 0)
            semicolon = section.size();
        const QByteArrayView item = section.sliced(from, semicolon - from);
        from = semicolon + 1;
        // Skips empty items from ";;" or a trailing ";".
        if (item.isEmpty())
            continue;
        const qsizetype equals = item.indexOf('=');
        const QByteArrayView key = equals < 0 ? item : item.first(equals);
        // A key that is only "+" is dropped. "+draft/x" keeps its '+' as part of the key.
        if (key.isEmpty() || key == "+")
            continue;
        // A missing '=' gives an empty value, the same as "key=". value() cannot tell the two
        // apart; contains() can.
        Tag tag{key.toByteArray(), equals < 0 ? QByteArray() : unescape(item.sliced(equals + 1))};
        // The last of a repeated key counts.
        bool replaced = false;
        for (Tag& known : tags.m_tags) {
            if (known.key == tag.key) {
                known.value = std::move(tag.value);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            tags.m_tags.append(std::move(tag));
    }
    return rest;
}

QByteArray MessageTags::unescape(QByteArrayView value) {
    // With no backslash, the value is copied as it is.
    if (!value.contains('\\'))
        return value.toByteArray();
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\') {
            out.append(c);
            continue;
        }
        if (++i >= value.size())
            break; // a lone backslash at the end is dropped
        switch (value[i]) {
        case ':':
            out.append(';');
            break;
        case 's':
            out.append(' ');
            break;
        case 'r':
            out.append('\r');
            break;
        case 'n':
            out.append('\n');
            break;
        // Any other escaped character stands for itself: "\\\\" gives one backslash and "\\x"
        // gives "x".
        default:
            out.append(value[i]);
            break;
        }
    }
    return out;
}

// The reverse of unescape for the five characters it maps, so unescape(escape(v)) gives v back.
QByteArray MessageTags::escape(QByteArrayView value) {
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case ';':
            out.append("\\:");
            break;
        case ' ':
            out.append("\\s");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\n':
            out.append("\\n");
            break;
        default:
            out.append(c);
            break;
        }
    }
    return out;
}

const MessageTags::Tag* MessageTags::find(QByteArrayView key) const {
    for (const Tag& tag : m_tags)
        if (tag.key == key)
            return &tag;
    return nullptr;
}

QByteArray MessageTags::value(QByteArrayView key) const {
    const Tag* tag = find(key);
    return tag ? tag->value : QByteArray();
}

std::optional<qint64> MessageTags::serverTime() const {
    // A time tag decides alone. If it does not parse, t is not consulted.
    if (const Tag* tag = find("time"))
        return parseIsoTime(tag->value);
    const Tag* old = find("t");
    if (!old)
        return std::nullopt;
    if (const std::optional<qint64> iso = parseIsoTime(old->value))
        return iso;
    // Seconds since the epoch, perhaps with a fraction.
    bool ok = false;
    // "1318955851.62" gives 1318955851620 milliseconds; digits beyond the millisecond are cut off.
    const double seconds = old->value.toDouble(&ok);
    if (!ok || seconds < 0 || seconds > 253402300799.0)
        return std::nullopt;
    return qint64(seconds * 1000.0);
}

std::optional<qint64> MessageTags::parseIsoTime(QByteArrayView text) {
    // YYYY-MM-DDThh:mm:ss[.fff]Z; the zone must be UTC as the tag's rules say,
    // but "+hh:mm" is taken too.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The fields sit at fixed positions: year 0-3, month 5-6, day 8-9, 'T' or a blank at 10, then
    // hour, minute and second at 11, 14 and 17. QDate and QTime check the ranges later.
    if (text.size() < 19 || !readDigits(text, 0, 4, &year) || text[4] != '-' || !readDigits(text, 5, 2, &month) ||
        text[7] != '-' || !readDigits(text, 8, 2, &day) || (text[10] != 'T' && text[10] != ' ') ||
        !readDigits(text, 11, 2, &hour) || text[13] != ':' || !readDigits(text, 14, 2, &minute) || text[16] != ':' ||
        !readDigits(text, 17, 2, &second))
        return std::nullopt;
    qsizetype at = 19;
    int millis = 0;
    // Only the first three fraction digits count: ".5" becomes 500 and ".123456" becomes 123. A
    // dot with no digits after it fails.
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (digits < 3)
                millis = millis * 10 + (text[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0)
            return std::nullopt;
        for (int d = digits; d < 3; ++d)
            millis *= 10;
    }
    int offsetSeconds = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int oh = 0, om = 0;
        // The offset must be exactly "+hh:mm" or "-hh:mm"; "+0200" fails.
        if (!readDigits(text, at + 1, 2, &oh) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !readDigits(text, at + 4, 2, &om))
            return std::nullopt;
        // "-05:00" gives -18000 seconds, and subtracting it below adds five hours. So
        // "12:00+02:00" comes out as 10:00 UTC.
        offsetSeconds = (oh * 3600 + om * 60) * (text[at] == '-' ? -1 : 1);
        at += 6;
    }
    // A time with neither Z nor an offset is taken as UTC. Any other trailing text fails.
    if (at != text.size())
        return std::nullopt;
    const QDate date(year, month, day);
    // A leap second of 60 is clamped to 59 so that QTime accepts it.
    const QTime time(hour, minute, std::min(second, 59), millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime utc(date, time, Qt::UTC);
    return utc.toMSecsSinceEpoch() - qint64(offsetSeconds) * 1000;
}
