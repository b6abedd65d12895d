#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// The lines the user entered (typed, or sent from the multi-line sender),
// for recall with Up. Kept in memory only, the newest kLimit of them.
class InputHistory {
public:
    static constexpr int kLimit = 1000;

    void append(const QByteArray& line);
    // Up: the entry before the cursor; at the oldest entry it stays there.
    // Nothing when the history is empty.
    std::optional<QByteArray> recallPrevious();
    // Down: the next Up shows the newest entry again.
    void resetCursor() { m_cursor = int(m_entries.size()); }

    int count() const { return int(m_entries.size()); }
    const QByteArray& at(int index) const { return m_entries.at(index); }
    int cursor() const { return m_cursor; }

private:
    QList<QByteArray> m_entries;
    int m_cursor = 0;
};
