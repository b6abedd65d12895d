/*
 * Negotiates capabilities for one session. handleCap routes each CAP subcommand. listed gathers
 * what the server offers across continuation lines and requests the understood names. acknowledged
 * counts the answers down, and once none are pending requestsSettled either starts the SASL login
 * or calls finish. finish sends "CAP END" only when no list is still arriving, no request is
 * unanswered and no login runs; the login's own completion calls finish again. An STS policy seen
 * on a plain connection leaves the session for a TLS one instead.
 */
#include "irc/CapNegotiation.h"

#include "config/Settings.h"

// The login's callbacks forward to this object's Calls, and its completion goes to finish so CAP
// END waits for it; an unset isTls counts as no TLS.
CapNegotiation::CapNegotiation(const Settings& settings, Calls calls, QObject* parent)
    : QObject(parent), m_settings(settings), m_calls(std::move(calls)),
      m_sasl(settings,
             SaslLogin::Calls{
                 [this](const QByteArray& line) { m_calls.sendLine(line); },
                 [this](const QByteArray& text, bool failure) { m_calls.print(text, failure); },
                 [this] { return m_calls.isTls && m_calls.isTls(); },
                 [this] { finish(); },
             },
             this) {}

const QList<QByteArray>& CapNegotiation::understood() {
    static const QList<QByteArray> names = {
        "cap-notify",    "multi-prefix", "userhost-in-names", "server-time", "znc.in/server-time-iso",
        "batch",         "echo-message", "labeled-response",  "away-notify", "account-notify",
        "extended-join", "chghost",      "invite-notify",     "setname",     "znc.in/self-message",
        "sasl",
    };
    return names;
}

// reset clears m_negotiating, so it is set only afterwards.
void CapNegotiation::sessionOpened() {
    reset();
    m_negotiating = true;
}

void CapNegotiation::reset() {
    m_sasl.reset();
    m_negotiating = false;
    m_listing = false;
    m_pendingRequests = 0;
    m_offered.clear();
    // enabledChanged is emitted only when something was enabled, so resetting an empty set stays
    // silent.
    if (!m_enabled.isEmpty()) {
        m_enabled.clear();
        emit enabledChanged();
    }
}

bool CapNegotiation::isEnabled(QByteArrayView capability) const {
    return m_enabled.contains(capability.toByteArray());
}

void CapNegotiation::handleCap(const QList<QByteArray>& params) {
    if (params.size() < 2)
        return;
    const QByteArray subcommand = params.at(1).toUpper();
    // "CAP * LS * :list" continues; "CAP * LS :list" is the last line.
    const bool more = params.size() >= 4 && params.at(2) == "*";
    // With only target and subcommand the list is empty.
    const QByteArray list = params.size() >= 3 ? params.last() : QByteArray();
    if (subcommand == "LS") {
        listed(list, more, false);
    } else if (subcommand == "NEW") {
        // A NEW line is always complete on its own and never waits for more.
        listed(list, false, true);
    } else if (subcommand == "DEL") {
        bool changed = false;
        // A removed name leaves both the offered and the enabled set; only losing an enabled one
        // emits enabledChanged.
        for (const QByteArray& name : list.split(' ')) {
            m_offered.remove(name);
            changed |= m_enabled.remove(name);
        }
        if (changed)
            emit enabledChanged();
    } else if (subcommand == "ACK") {
        acknowledged(list, true);
    } else if (subcommand == "NAK") {
        acknowledged(list, false);
    }
}

void CapNegotiation::listed(const QByteArray& list, bool more, bool fromNew) {
    QList<QByteArray> fresh;
    for (const QByteArray& item : list.split(' ')) {
        // Once kMostOffered names are held every further item is skipped, even one naming a
        // capability already held, but the line still finishes.
        if (item.isEmpty() || m_offered.size() >= kMostOffered)
            continue;
        // "sasl=PLAIN,EXTERNAL" gives name "sasl" and value "PLAIN,EXTERNAL"; "batch" gives an
        // empty value.
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = equals < 0 ? item : item.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1);
        m_offered.insert(name, value);
        fresh.append(name);
    }
    // Requesting waits for the last LS line; m_listing keeps finish from sending CAP END
    // meanwhile.
    if (more && !fromNew) {
        m_listing = true;
        return;
    }
    m_listing = false;
    // A list of several lines names it on any of them; NEW names it afresh.
    // Reconnecting over TLS: nothing more is asked of this session.
    if (m_offered.contains("sts") && (!fromNew || fresh.contains("sts")) && stsAnnounced(m_offered.value("sts")))
        return;
    QList<QByteArray> wanted;
    for (const QByteArray& name : understood()) {
        // Names already enabled or not offered are not asked for again.
        if (m_enabled.contains(name) || !m_offered.contains(name))
            continue;
        // After NEW, only the names that line itself listed are requested.
        if (fromNew && !fresh.contains(name))
            continue;
        // A login belongs to registration; one offered later is not taken up.
        if (name == "sasl" && (!m_negotiating || !m_sasl.isWanted(m_offered.value(name))))
            continue;
        wanted.append(name);
    }
    // An LS list with nothing to ask ends the negotiation; a NEW with nothing to ask changes no
    // state.
    if (wanted.isEmpty()) {
        if (!fromNew)
            finish();
        return;
    }
    request(wanted);
}

// Names are packed greedily into lines whose name part stays within kMostRequestBytes, e.g. 395
// bytes plus a blank and a 10-byte name makes 406, so the line is sent and a new one begun. Each
// line sent adds one to m_pendingRequests, matching one ACK or NAK.
void CapNegotiation::request(const QList<QByteArray>& wanted) {
    QByteArray line;
    for (const QByteArray& name : wanted) {
        if (!line.isEmpty() && line.size() + 1 + name.size() > kMostRequestBytes) {
            m_calls.sendLine("CAP REQ :" + line);
            ++m_pendingRequests;
            line.clear();
        }
        if (!line.isEmpty())
            line += ' ';
        line += name;
    }
    // The last line is always sent; callers pass a non-empty list.
    m_calls.sendLine("CAP REQ :" + line);
    ++m_pendingRequests;
}

void CapNegotiation::acknowledged(const QByteArray& list, bool accepted) {
    bool changed = false;
    if (accepted) {
        // A NAK enables nothing but still counts as one answer below; in an ACK a "-name" item
        // disables it.
        for (const QByteArray& item : list.split(' ')) {
            if (item.isEmpty())
                continue;
            if (item.startsWith('-'))
                changed |= m_enabled.remove(item.mid(1));
            else if (!m_enabled.contains(item))
                m_enabled.insert(item), changed = true;
        }
    }
    if (changed) {
        // The printed list follows understood() order and leaves out enabled names not in it.
        QByteArray names;
        for (const QByteArray& name : understood())
            if (m_enabled.contains(name))
                names += (names.isEmpty() ? "" : ", ") + name;
        m_calls.print("Capabilities: " + names, false);
        emit enabledChanged();
    }
    // An unasked ACK or NAK cannot drive the count below zero.
    if (m_pendingRequests > 0)
        --m_pendingRequests;
    if (m_pendingRequests == 0)
        requestsSettled();
}

void CapNegotiation::requestsSettled() {
    if (!m_negotiating)
        return;
    // The login starts once, after every request is answered, and only while registration is still
    // held back.
    if (m_enabled.contains("sasl") && !m_sasl.isRunning() && m_sasl.isWanted(m_offered.value("sasl"))) {
        m_sasl.start(m_offered.value("sasl"));
        return;
    }
    if (!m_sasl.isRunning())
        finish();
}

// Reads a value such as "port=6697,duration=300"; out-of-range or non-numeric values are ignored,
// so port stays 0 and duration -1.
bool CapNegotiation::stsAnnounced(const QByteArray& value) {
    quint16 port = 0;
    qint64 duration = -1;
    for (const QByteArray& pair : value.split(',')) {
        const qsizetype equals = pair.indexOf('=');
        // Without "=" left(-1) keeps the whole pair as the key and the number is empty.
        const QByteArray key = pair.left(equals);
        const QByteArray number = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        bool ok = false;
        if (key == "port") {
            const uint p = number.toUInt(&ok);
            if (ok && p > 0 && p <= 65535)
                port = quint16(p);
        } else if (key == "duration") {
            const qint64 d = number.toLongLong(&ok);
            if (ok && d >= 0)
                duration = d;
        }
    }
    const bool tls = m_calls.isTls && m_calls.isTls();
    if (!tls) {
        // Over plain text the policy only says where to go; it is kept once
        // the secure connection repeats it (a man in the middle could
        // otherwise lock the user out of a server for a year).
        if (port != 0 && m_calls.upgradeToTls) {
            m_calls.print("The server accepts TLS connections only (STS); reconnecting securely on port " +
                              QByteArray::number(port),
                          false);
            // Clearing m_negotiating first keeps finish from sending CAP END on the session being
            // left.
            m_negotiating = false;
            m_calls.upgradeToTls(port);
            return true;
        }
        return false;
    }
    // On TLS the duration is handed on (0 drops the policy) and negotiation carries on, hence
    // false.
    if (duration >= 0 && m_calls.keepPolicy)
        m_calls.keepPolicy(duration);
    return false;
}

void CapNegotiation::finish() {
    // Any one of these still pending defers CAP END; each of them later calls finish again.
    if (!m_negotiating || m_listing || m_pendingRequests > 0 || m_sasl.isRunning())
        return;
    m_negotiating = false;
    m_calls.sendLine("CAP END");
}

bool CapNegotiation::handleNumeric(int number, const QList<QByteArray>& params) {
    if (number >= 900 && number <= 908)
        return m_sasl.handleNumeric(number, params);
    // 410: a CAP subcommand the server does not know; 421: no CAP at all.
    // Registration was never held back then.
    if ((number == 410 || number == 421) && params.size() >= 2 && params.at(1).toUpper() == "CAP" && m_negotiating) {
        m_negotiating = false;
        m_listing = false;
        m_pendingRequests = 0;
        return number == 410;
    }
    return false;
}

// Ends the negotiation state without sending CAP END, and stops a login still running.
void CapNegotiation::registered() {
    m_negotiating = false;
    m_listing = false;
    m_pendingRequests = 0;
    if (m_sasl.isRunning())
        m_sasl.reset();
}
