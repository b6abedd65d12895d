#include "Settings.h"

QByteArray Settings::serverHost() const {
    if (activeServer < 0 || activeServer >= servers.size())
        return {};
    const QByteArray& entry = servers.at(activeServer);
    const qsizetype colon = entry.indexOf(':');
    // An entry without ":" names no host, as the tab caption rule has it.
    return colon < 0 ? QByteArray() : entry.left(colon);
}
