/*
 * Entered lines, only the newest kLimit kept; append parks the cursor one past the newest entry,
 * so the next Up returns it.
 */
#include "input/InputHistory.h"

void InputHistory::append(const QByteArray& line) {
    m_entries.append(line);
    if (m_entries.size() > kLimit)
        m_entries.remove(0, m_entries.size() - kLimit);
    m_cursor = int(m_entries.size());
}

std::optional<QByteArray> InputHistory::recallPrevious() {
    if (m_cursor < 1)
        return std::nullopt;
    const QByteArray line = m_entries.at(m_cursor - 1);
    // The cursor stops at 1, so Up at the oldest entry keeps returning entry 0.
    if (m_cursor > 1)
        --m_cursor;
    return line;
}
