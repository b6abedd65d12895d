/*
 * Scans the entries and returns true at the first whole-nick match, case ignored, unless that
 * entry also equals the own nick.
 */
#include "irc/IgnoreList.h"

#include "text/Text.h"

bool IgnoreList::isIgnored(const QList<QByteArray>& entries, const QByteArray& nick, const QByteArray& ownNick) {
    for (const QByteArray& entry : entries) {
        if (entry.isEmpty())
            continue;
        if (Text::equalsIgnoreCase(entry, nick) && !Text::equalsIgnoreCase(entry, ownNick))
            return true;
    }
    return false;
}
