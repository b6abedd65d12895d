#pragma once

#include <QtGlobal>
#include <deque>

// The pace of outgoing lines, so the server never kills us for flooding: a
// budget of kBurst lines that refills by one every kRefillMs. Automatic CTCP
// replies have a budget of their own on top (kReplyLimit per kReplyWindowMs)
// so that a channel full of requests cannot spend the user's.
// Times are milliseconds of a monotonic clock, passed in.
class FloodGate {
public:
    static constexpr int kBurst = 5;
    static constexpr qint64 kRefillMs = 2000;
    static constexpr int kReplyLimit = 3;
    static constexpr qint64 kReplyWindowMs = 10000;

    // Takes one line's worth of budget when there is some.
    bool tryTake(qint64 now);
    // How long until tryTake() can succeed; 0 when it can now.
    qint64 waitFor(qint64 now);
    // Whether an automatic reply may go now; counts it when it may.
    bool tryReply(qint64 now);
    void reset();

private:
    void refill(qint64 now);

    int m_budget = kBurst;
    qint64 m_refilledAt = -1;
    std::deque<qint64> m_replies;
};
