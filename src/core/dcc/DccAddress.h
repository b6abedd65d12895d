#pragma once

#include "dcc/DccMessage.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Addresses and ports of DCC: the numbers offers carry, the ports we listen
// on, and which offers may be taken without asking.
class DccAddress {
public:
    // "192.168.1.10" → 3232235786; 0 for anything that is not such an address.
    static quint32 toNumber(const QByteArray& dotted);
    static QByteArray toDotted(quint32 number);

    // "5000-5010" or "5000": the range to listen in; empty or unusable: any.
    static std::optional<std::pair<quint16, quint16>> portRange(const QByteArray& setting);

    // Why an offer must be asked about even with automatic receiving on;
    // empty when it may be taken. `server` is the IRC server's address: a
    // local or LAN server makes local and LAN offers normal.
    static QString autoGetRefusal(const DccOffer& offer, const QHostAddress& server, int maxMB);
    // The addresses of this machine an offer can name, as the Send File
    // dialog lists them: IPv4 only (offers carry IPv4 numbers), network
    // addresses in the order given, loopback last, each once.
    static QList<QHostAddress> interfaceChoices(const QList<QHostAddress>& all);
    // Loopback, private, link-local or shared address space.
    static bool isLocalOrPrivate(const QHostAddress& address);
};
