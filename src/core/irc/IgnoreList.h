#pragma once

#include <QByteArray>
#include <QList>

// The user's list of nicks whose messages and notices are hidden. Whole nicks
// only, compared without regard to case; masks are not interpreted.
class IgnoreList {
public:
    // The user's own nick is never ignored, even when it is on the list, and an
    // empty entry matches nobody (a server notice has no nick).
    static bool isIgnored(const QList<QByteArray>& entries, const QByteArray& nick, const QByteArray& ownNick);
};
