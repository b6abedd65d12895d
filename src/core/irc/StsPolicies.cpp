#include "irc/StsPolicies.h"

#include "text/Text.h"

namespace {
// A hostile or broken server must not fill the settings file.
constexpr qsizetype kMostPolicies = 64;
constexpr qint64 kLongestDuration = qint64(10) * 366 * 24 * 3600;
} // namespace

StsPolicies StsPolicies::parse(const QByteArray& stored) {
    StsPolicies result;
    for (const QByteArray& item : stored.split(',')) {
        const QList<QByteArray> words = Text::trimmed(item).split(' ');
        if (words.size() != 3 || words.at(0).isEmpty())
            continue;
        bool portOk = false;
        bool expiryOk = false;
        const uint port = words.at(1).toUInt(&portOk);
        const qint64 expiry = words.at(2).toLongLong(&expiryOk);
        if (!portOk || !expiryOk || port == 0 || port > 65535 || result.m_policies.size() >= kMostPolicies)
            continue;
        result.m_policies.append({words.at(0).toLower(), quint16(port), expiry});
    }
    return result;
}

QByteArray StsPolicies::toStored() const {
    QByteArray out;
    for (const Policy& policy : m_policies) {
        if (!out.isEmpty())
            out += ',';
        out += policy.host + ' ' + QByteArray::number(policy.port) + ' ' + QByteArray::number(policy.expiry);
    }
    return out;
}

qsizetype StsPolicies::indexOf(const QByteArray& host) const {
    const QByteArray key = host.toLower();
    for (qsizetype i = 0; i < m_policies.size(); ++i)
        if (m_policies.at(i).host == key)
            return i;
    return -1;
}

std::optional<quint16> StsPolicies::securePort(const QByteArray& host, qint64 nowSeconds) const {
    const qsizetype index = indexOf(host);
    if (index < 0 || m_policies.at(index).expiry <= nowSeconds)
        return std::nullopt;
    return m_policies.at(index).port;
}

void StsPolicies::update(const QByteArray& host, quint16 port, qint64 durationSeconds, qint64 nowSeconds) {
    // Names with blanks or commas would break the stored list.
    if (host.isEmpty() || host.contains(' ') || host.contains(',') || port == 0)
        return;
    const qsizetype index = indexOf(host);
    if (durationSeconds <= 0) {
        if (index >= 0)
            m_policies.removeAt(index);
        return;
    }
    const Policy policy{host.toLower(), port, nowSeconds + std::min(durationSeconds, kLongestDuration)};
    if (index >= 0) {
        m_policies[index] = policy;
        return;
    }
    if (m_policies.size() >= kMostPolicies)
        m_policies.removeFirst();
    m_policies.append(policy);
}

void StsPolicies::dropExpired(qint64 nowSeconds) {
    m_policies.removeIf([nowSeconds](const Policy& policy) { return policy.expiry <= nowSeconds; });
}
