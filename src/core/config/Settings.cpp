#include "Settings.h"

QByteArray Settings::serverHost() const {
    if (activeServer < 0 || activeServer >= servers.size())
        return {};
    const QByteArray& entry = servers.at(activeServer);
    // Asked for several times per received line: the last answer is kept
    // while the entry stays the same.
    if (entry.isSharedWith(m_hostCacheEntry) || entry == m_hostCacheEntry)
        return m_hostCache;
    const qsizetype colon = entry.indexOf(':');
    // An entry without ":" names no host, as the tab caption rule has it.
    m_hostCacheEntry = entry;
    m_hostCache = colon < 0 ? QByteArray() : entry.left(colon);
    return m_hostCache;
}
