#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <deque>

// With echo-message the server sends every PRIVMSG and NOTICE of ours back.
// What this program sent was shown when it was sent, so its echo is
// dropped; an own message that was not sent from here (from another client
// of the same account, or a bouncer's self-message) is shown. The echo is
// found by its label when the server offers labeled-response, else by
// comparing it with what was sent.
class EchoTracker {
public:
    static constexpr std::size_t kMostPending = 256;
    // An echo later than this is not waited for any more.
    static constexpr qint64 kLongestWaitMs = 120000;
    // An echo this long that begins what was sent is its echo, cut.
    static constexpr qsizetype kShortestCutText = 256;

    void setTracking(bool on);
    void setLabelled(bool on) { m_labelled = on; }
    bool isTracking() const { return m_tracking; }
    void clear();

    // A line as written to the wire (without CR LF). Returns the tags to
    // put in front of it ("@label=q7 "), or nothing.
    QByteArray sent(QByteArrayView wireLine, qint64 nowMs);
    // An own PRIVMSG or NOTICE came back: true when it is the echo of one
    // sent from here, which is then forgotten.
    bool takeEcho(QByteArrayView command, QByteArrayView target, QByteArrayView text, QByteArrayView label,
                  qint64 nowMs);

private:
    struct Pending {
        QByteArray command;
        QByteArray target; // lower-case ASCII
        QByteArray text;
        QByteArray label;
        qint64 sentAt = 0;
    };
    void dropOld(qint64 nowMs);

    bool m_tracking = false;
    bool m_labelled = false;
    quint32 m_nextLabel = 1;
    std::deque<Pending> m_pending;
};
