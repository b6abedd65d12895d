#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>

using IPv4Address = std::array<quint8, 4>;

// Normalises "host" or "host:port": blanks around it go, a missing port
// becomes 6667, and a port that does not read as a non-zero number makes the
// whole text empty (unusable).
QByteArray ParseHostPort(const QByteArray& text);

// A typed server as a usable list entry: ParseHostPort, then a host and a
// port in 1..65535 that splitHostPort accepts; empty when refused.
QByteArray usableServerEntry(const QByteArray& typed);

// Reads a dotted IPv4 text the lenient way server entries are written:
// missing trailing numbers count as 0 ("10.1.2" is 10.1.2.0). Any other
// character, a number above 255, a fifth number, the empty text or 0.0.0.0
// make it no address.
bool readDottedIPv4(const QByteArray& text, IPv4Address* address);

// Splits a "host:port" target at its first ":". False when there is no ":" or
// the port is not a number in 1..65535, so nothing is connected to.
bool splitHostPort(const QByteArray& target, QByteArray* host, quint16* port);
