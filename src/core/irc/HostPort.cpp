/*
 * Parses typed server entries and dotted IPv4 text; usableServerEntry chains the lax ParseHostPort
 * with the stricter splitHostPort, which also checks the 1..65535 range and a non-blank host.
 */
#include "HostPort.h"

#include "text/Text.h"

QByteArray ParseHostPort(const QByteArray& text) {
    const QByteArray trimmed = Text::trimmed(text);
    // Only blanks is as unusable as nothing at all: ":6667" names no host.
    if (trimmed.isEmpty())
        return {};
    const qsizetype colon = trimmed.indexOf(':');
    if (colon < 0)
        return trimmed + ":6667";
    bool ok = false;
    const int port = Text::trimmed(trimmed.mid(colon + 1)).toInt(&ok);
    // A negative port such as "host:-5" is non-zero and passes here; only splitHostPort's range
    // check refuses it.
    return ok && port != 0 ? trimmed : QByteArray();
}

QByteArray usableServerEntry(const QByteArray& typed) {
    const QByteArray entry = ParseHostPort(typed);
    QByteArray host;
    quint16 port = 0;
    // ":6667" passes ParseHostPort with its port intact, but its host is blank, so it is refused
    // here.
    if (entry.isEmpty() || !splitHostPort(entry, &host, &port) || Text::trimmed(host).isEmpty())
        return {};
    return entry;
}

bool readDottedIPv4(const QByteArray& text, IPv4Address* address) {
    IPv4Address parts{0, 0, 0, 0};
    int index = 0;
    int value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > 255)
                return false;
            parts[index] = quint8(value);
        } else if (c == '.') {
            // An empty part between dots stays 0: "10..5" reads as 10.0.5.0.
            if (++index > 3)
                return false;
            value = 0;
        } else {
            return false;
        }
    }
    // This also refuses texts without a digit, such as "...".
    if (parts == IPv4Address{0, 0, 0, 0})
        return false;
    if (address)
        *address = parts;
    return true;
}

bool splitHostPort(const QByteArray& target, QByteArray* host, quint16* port) {
    const qsizetype colon = target.indexOf(':');
    if (colon < 0)
        return false;
    bool ok = false;
    // The host is everything before the first ":", so "a:b:6667" fails because "b:6667" is not a
    // number.
    const int value = Text::trimmed(target.mid(colon + 1)).toInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return false;
    if (host)
        *host = target.left(colon);
    if (port)
        *port = quint16(value);
    return true;
}
