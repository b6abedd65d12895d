/*
 * Remembers each open batch reference with whether its lines are history, forgets it on "-ref",
 * and marks a batch history when its own parent batch is history.
 */
#include "irc/BatchTracker.h"

void BatchTracker::handle(const QList<QByteArray>& params, const QByteArray& parent) {
    if (params.isEmpty() || params.first().size() < 2)
        return;
    const QByteArray& token = params.first();
    const QByteArray reference = token.mid(1);
    if (token.startsWith('-')) {
        m_open.remove(reference);
        return;
    }
    if (!token.startsWith('+') || params.size() < 2)
        return;
    // At the cap only a reference already open may be opened again, which overwrites its flag.
    if (m_open.size() >= kMostOpen && !m_open.contains(reference))
        return;
    const QByteArray type = params.at(1).toLower();
    const bool history = type == "chathistory" || type == "znc.in/playback" || isReplay(parent);
    m_open.insert(reference, history);
}
