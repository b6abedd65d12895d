#include "dcc/DccAddress.h"

#include <QList>

quint32 DccAddress::toNumber(const QByteArray& dotted) {
    const QList<QByteArray> parts = dotted.split('.');
    if (parts.size() > 4)
        return 0;
    quint32 number = 0;
    for (int i = 0; i < 4; ++i) {
        quint32 value = 0;
        if (i < parts.size()) {
            for (const char c : parts[i]) {
                if (c < '0' || c > '9')
                    return 0;
                value = value * 10 + quint32(c - '0');
                if (value > 255)
                    return 0;
            }
        }
        number = (number << 8) | value;
    }
    return number;
}

QByteArray DccAddress::toDotted(quint32 number) {
    return QByteArray::number(number >> 24) + '.' + QByteArray::number((number >> 16) & 0xFF) + '.' +
           QByteArray::number((number >> 8) & 0xFF) + '.' + QByteArray::number(number & 0xFF);
}

std::optional<std::pair<quint16, quint16>> DccAddress::portRange(const QByteArray& setting) {
    const QByteArray text = setting.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype dash = text.indexOf('-');
    bool okFirst = false;
    bool okLast = false;
    const int first = (dash < 0 ? text : text.left(dash)).trimmed().toInt(&okFirst);
    const int last = dash < 0 ? first : text.mid(dash + 1).trimmed().toInt(&okLast);
    if (!okFirst || (dash >= 0 && !okLast) || first < 1 || last > 65535 || first > last)
        return std::nullopt;
    return std::make_pair(quint16(first), quint16(last));
}

bool DccAddress::isLocalOrPrivate(const QHostAddress& address) {
    if (address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() || address.isUniqueLocalUnicast())
        return true;
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    if (!ok)
        return false;
    const auto in = [v4](quint32 network, int bits) { return (v4 >> (32 - bits)) == (network >> (32 - bits)); };
    return in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10) || in(0xA9FE0000, 16) ||
           in(0x7F000000, 8);
}

QString DccAddress::autoGetRefusal(const DccOffer& offer, const QHostAddress& server, int maxMB) {
    if (offer.port < 1024)
        return QStringLiteral("the port is below 1024");
    const QHostAddress address(offer.ipv4());
    const quint32 v4 = offer.ipv4();
    if (v4 == 0 || v4 == 0xFFFFFFFF || address.isMulticast() || address.isBroadcast())
        return QStringLiteral("the address is not one a sender can have");
    // Our own machine only for a server on it; a LAN address only for a
    // server on the LAN (or on this machine).
    if (address.isLoopback() && !server.isLoopback())
        return QStringLiteral("the address is this computer's own");
    if (!address.isLoopback() && isLocalOrPrivate(address) && !isLocalOrPrivate(server))
        return QStringLiteral("the address is a local or private one");
    if (maxMB > 0 && offer.size > qint64(maxMB) * 1024 * 1024)
        return QStringLiteral("the file is larger than the limit for automatic receiving");
    return {};
}

QList<QHostAddress> DccAddress::interfaceChoices(const QList<QHostAddress>& all) {
    QList<QHostAddress> network;
    QList<QHostAddress> loopback;
    for (const QHostAddress& address : all) {
        bool ok = false;
        const quint32 v4 = address.toIPv4Address(&ok);
        if (!ok || v4 == 0)
            continue;
        // "::ffff:10.0.0.5" and "10.0.0.5" are one choice.
        const QHostAddress plain(v4);
        QList<QHostAddress>& list = plain.isLoopback() ? loopback : network;
        if (!list.contains(plain))
            list.append(plain);
    }
    return network + loopback;
}
