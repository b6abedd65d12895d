#include "irc/IgnoreList.h"

#include "text/Cp1251.h"

bool IgnoreList::isIgnored(const QList<QByteArray>& entries, const QByteArray& nick, const QByteArray& ownNick) {
    for (const QByteArray& entry : entries) {
        if (entry.isEmpty())
            continue;
        if (Cp1251::equalsIgnoreCase(entry, nick) && !Cp1251::equalsIgnoreCase(entry, ownNick))
            return true;
    }
    return false;
}
