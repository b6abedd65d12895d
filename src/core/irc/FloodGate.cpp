/*
 * Token-bucket pacing: tryTake and waitFor first turn elapsed time into budget via refill, while
 * tryReply keeps its own sliding window of reply times.
 */
#include "irc/FloodGate.h"

void FloodGate::refill(qint64 now) {
    // On the first call, or while the budget is full, only the clock restarts, so time spent full
    // earns nothing later.
    if (m_refilledAt < 0 || m_budget >= kBurst) {
        m_refilledAt = now;
        return;
    }
    const qint64 earned = (now - m_refilledAt) / kRefillMs;
    if (earned <= 0)
        return;
    m_budget = int(std::min<qint64>(kBurst, m_budget + earned));
    // While still short, the clock moves by whole periods only: refilledAt 0, now 4500 earns 2 and
    // moves it to 4000, so the next line comes at 6000.
    m_refilledAt = m_budget >= kBurst ? now : m_refilledAt + earned * kRefillMs;
}

bool FloodGate::tryTake(qint64 now) {
    refill(now);
    if (m_budget <= 0)
        return false;
    --m_budget;
    return true;
}

qint64 FloodGate::waitFor(qint64 now) {
    refill(now);
    if (m_budget > 0)
        return 0;
    return std::max<qint64>(1, m_refilledAt + kRefillMs - now);
}

bool FloodGate::tryReply(qint64 now) {
    while (!m_replies.empty() && now - m_replies.front() >= kReplyWindowMs)
        m_replies.pop_front();
    if (int(m_replies.size()) >= kReplyLimit)
        return false;
    m_replies.push_back(now);
    return true;
}

void FloodGate::reset() {
    *this = FloodGate();
}
