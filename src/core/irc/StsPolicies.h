#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// The servers that told us to reach them over TLS only, as kept in the
// settings file: "host port expiry" entries separated by ",", the expiry in
// seconds since the epoch. Host names compare without regard to case.
class StsPolicies {
public:
    struct Policy {
        QByteArray host;
        quint16 port = 0;
        qint64 expiry = 0;
    };

    static StsPolicies parse(const QByteArray& stored);
    QByteArray toStored() const;

    // The TLS port to use for `host`, while its policy has not expired.
    std::optional<quint16> securePort(const QByteArray& host, qint64 nowSeconds) const;
    // Keeps (or renews) the policy; a duration of 0 removes it, as the
    // server asks that way to be reached as the user says again.
    void update(const QByteArray& host, quint16 port, qint64 durationSeconds, qint64 nowSeconds);
    // Expired entries go, so the file does not grow with every server ever met.
    void dropExpired(qint64 nowSeconds);
    const QList<Policy>& policies() const { return m_policies; }

private:
    qsizetype indexOf(const QByteArray& host) const;

    QList<Policy> m_policies;
};
