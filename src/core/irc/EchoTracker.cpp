/*
 * Matches echo-message echoes against what was sent. sent splits an outgoing PRIVMSG or NOTICE,
 * queues it in send order with an optional label, and returns the label tag to prefix. takeEcho
 * erases the first queued entry matching by label, or else by command, target and text. dropOld
 * trims the queue by count and age before each match and after each send.
 */
#include "irc/EchoTracker.h"

namespace {

// "PRIVMSG target :text" (or "NOTICE") into its pieces; false for anything else.
bool splitMessage(QByteArrayView line, QByteArrayView* command, QByteArrayView* target, QByteArrayView* text) {
    // "PRIVMSG #a :hi" gives PRIVMSG, #a and hi; a line beginning with tags or a prefix fails, as
    // its first word is no command.
    const qsizetype firstBlank = line.indexOf(' ');
    if (firstBlank < 0)
        return false;
    *command = line.first(firstBlank);
    if (*command != "PRIVMSG" && *command != "NOTICE")
        return false;
    QByteArrayView rest = line.sliced(firstBlank + 1);
    const qsizetype secondBlank = rest.indexOf(' ');
    if (secondBlank < 0)
        return false;
    *target = rest.first(secondBlank);
    rest = rest.sliced(secondBlank + 1);
    *text = rest.startsWith(':') ? rest.sliced(1) : rest;
    return true;
}

} // namespace

void EchoTracker::setTracking(bool on) {
    // Turning tracking off forgets everything queued.
    m_tracking = on;
    if (!on)
        m_pending.clear();
}

void EchoTracker::clear() {
    m_pending.clear();
    m_tracking = false;
    m_labelled = false;
}

void EchoTracker::dropOld(qint64 nowMs) {
    // Pops from the oldest end while the queue exceeds kMostPending or its oldest entry has waited
    // longer than kLongestWaitMs.
    while (!m_pending.empty() && (m_pending.size() > kMostPending || nowMs - m_pending.front().sentAt > kLongestWaitMs))
        m_pending.pop_front();
}

QByteArray EchoTracker::sent(QByteArrayView wireLine, qint64 nowMs) {
    if (!m_tracking)
        return {};
    QByteArrayView command, target, text;
    if (!splitMessage(wireLine, &command, &target, &text))
        return {};
    Pending pending{command.toByteArray(), target.toByteArray().toLower(), text.toByteArray(), {}, nowMs};
    // Labels run "q1", "q2", …; clear does not restart the numbering.
    if (m_labelled)
        pending.label = QByteArray("q").append(QByteArray::number(m_nextLabel++));
    QByteArray tags;
    if (m_labelled)
        tags.append("@label=").append(pending.label).append(' ');
    m_pending.push_back(std::move(pending));
    // Trimming after the push lets the new entry count toward the cap.
    dropOld(nowMs);
    return tags;
}

bool EchoTracker::takeEcho(QByteArrayView command, QByteArrayView target, QByteArrayView text, QByteArrayView label,
                           qint64 nowMs) {
    dropOld(nowMs);
    // A labelled echo is matched by its label only, never by its text.
    if (!label.isEmpty()) {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->label == label) {
                m_pending.erase(it);
                return true;
            }
        }
        return false;
    }
    // Targets compare in lower case, as stored by sent.
    const QByteArray lowerTarget = target.toByteArray().toLower();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        // A server cuts what does not fit its own line with our address in
        // front, so a long echo may be the start of what was sent.
        const bool sameText = it->text == text || (text.size() >= kShortestCutText && it->text.startsWith(text));
        if (it->command == command && it->target == lowerTarget && sameText) {
            m_pending.erase(it);
            return true;
        }
    }
    return false;
}
