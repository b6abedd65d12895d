#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

// The batches a server has opened ("BATCH +ref type ..." … "BATCH -ref") and
// whether the lines of each are history: a chat history or a bouncer's
// playback, or any batch inside one of those.
class BatchTracker {
public:
    // A server that opens batches without closing them is not remembered
    // without end.
    static constexpr qsizetype kMostOpen = 64;

    // The parameters of a BATCH line; `parent` is the line's own batch tag.
    void handle(const QList<QByteArray>& params, const QByteArray& parent);
    bool isReplay(const QByteArray& reference) const { return m_open.value(reference, false); }
    bool isOpen(const QByteArray& reference) const { return m_open.contains(reference); }
    void clear() { m_open.clear(); }

private:
    // Reference → whether its lines are history.
    QHash<QByteArray, bool> m_open;
};
