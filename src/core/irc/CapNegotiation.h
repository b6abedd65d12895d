#pragma once

#include "irc/SaslLogin.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>

struct Settings;

// Capability negotiation at the start of a session: the connection sends
// "CAP LS 302" ahead of NICK and USER, and this asks for what the program
// understands from what the server lists, runs the SASL login when it is
// offered and wanted, and ends with "CAP END". A server that knows no CAP
// never answers (or answers 421/410) and registers as it always did.
// Later "CAP NEW"/"CAP DEL" (cap-notify) keep the enabled set current.
class CapNegotiation : public QObject {
    Q_OBJECT
public:
    struct Calls {
        // Writes one protocol line.
        std::function<void(const QByteArray&)> sendLine;
        // One line for the server window.
        std::function<void(const QByteArray&, bool failure)> print;
        // Whether the session runs over TLS.
        std::function<bool()> isTls;
        // An STS policy on a plain connection: reconnect over TLS on `port`.
        std::function<void(quint16 port)> upgradeToTls;
        // An STS policy on a TLS connection: keep (or, with 0, drop) it.
        std::function<void(qint64 durationSeconds)> keepPolicy;
    };

    // Longer "CAP REQ" lines are split; servers refuse long ones whole.
    static constexpr qsizetype kMostRequestBytes = 400;
    // A server that lists without end is not listened to for ever.
    static constexpr qsizetype kMostOffered = 256;

    CapNegotiation(const Settings& settings, Calls calls, QObject* parent = nullptr);

    // What the program understands, in the order it asks for them.
    static const QList<QByteArray>& understood();

    // A new session: everything from the last one is forgotten.
    void sessionOpened();
    // The connection ended: nothing is agreed, no login runs.
    void reset();
    // The parameters after the command word "CAP": target, subcommand, ...
    void handleCap(const QList<QByteArray>& params);
    void handleAuthenticate(const QByteArray& parameter) { m_sasl.handleAuthenticate(parameter); }
    // The SASL numerics (900–908) and the answers that tell a server knows no
    // CAP. True when the line is the negotiation's alone and shows nothing
    // more than what this printed.
    bool handleNumeric(int number, const QList<QByteArray>& params);
    // 001: the server registered us; a negotiation still open is over.
    void registered();

    bool isEnabled(QByteArrayView capability) const;
    bool isNegotiating() const { return m_negotiating; }
    const QSet<QByteArray>& enabled() const { return m_enabled; }
    // The account SASL logged in to, empty when none.
    const QByteArray& account() const { return m_sasl.account(); }

signals:
    void enabledChanged();

private:
    void listed(const QByteArray& list, bool more, bool fromNew);
    void request(const QList<QByteArray>& wanted);
    void acknowledged(const QByteArray& list, bool accepted);
    // True when the session is left for a TLS one.
    bool stsAnnounced(const QByteArray& value);
    void requestsSettled();
    void finish();

    const Settings& m_settings;
    Calls m_calls;
    SaslLogin m_sasl;
    bool m_negotiating = false;
    bool m_listing = false;
    int m_pendingRequests = 0;
    // Name → value ("" without one) of what the server lists.
    QHash<QByteArray, QByteArray> m_offered;
    QSet<QByteArray> m_enabled;
};
