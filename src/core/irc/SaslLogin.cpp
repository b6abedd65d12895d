/*
 * Runs a SASL login during registration. start() keeps the mechanisms that both the settings allow
 * and the server offers, EXTERNAL before PLAIN, and sends AUTHENTICATE for the first.
 * handleAuthenticate answers the server's "+" with the base64 payload. handleNumeric reacts to the
 * 90x replies, moving on to the next mechanism after 904 or ending the login. A single-shot timer,
 * restarted at each step, aborts a login the server leaves unanswered.
 */
#include "irc/SaslLogin.h"

#include "config/Settings.h"

namespace {

// Matches a whole item of the comma list, ignoring case. For example, "PLAIN,EXTERNAL" lists
// "plain" but not "PLAI".
bool listsMechanism(const QByteArray& offered, QByteArrayView mechanism) {
    if (offered.isEmpty())
        return true; // "sasl" without a value: the server will say what it takes
    for (const QByteArray& item : offered.split(','))
        if (item.compare(mechanism, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The text of a numeric after its target.
QByteArray trailing(const QList<QByteArray>& params) {
    return params.isEmpty() ? QByteArray() : params.last();
}

} // namespace

SaslLogin::SaslLogin(const Settings& settings, Calls calls, QObject* parent)
    : QObject(parent), m_settings(settings), m_calls(std::move(calls)) {
    m_timeout.setParent(this);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        // A timeout that arrives after the login has ended does nothing.
        if (!m_running)
            return;
        m_calls.sendLine("AUTHENTICATE *");
        end("SASL login got no answer from the server; registering without it", true);
    });
}

QList<QByteArray> SaslLogin::mechanismsToTry(const QByteArray& offered) const {
    QList<QByteArray> result;
    // EXTERNAL needs a client certificate and a TLS connection; a missing isTls function counts as
    // no TLS.
    if (!m_settings.sslClientCert.isEmpty() && m_calls.isTls && m_calls.isTls() && listsMechanism(offered, "EXTERNAL"))
        result.append("EXTERNAL");
    if (!m_settings.saslUser.isEmpty() && !m_settings.saslPass.isEmpty() && listsMechanism(offered, "PLAIN"))
        result.append("PLAIN");
    return result;
}

bool SaslLogin::isWanted(const QByteArray& mechanisms) const {
    return !mechanismsToTry(mechanisms).isEmpty();
}

void SaslLogin::reset() {
    m_timeout.stop();
    m_running = false;
    m_mechanisms.clear();
    m_current.clear();
    m_account.clear();
}

void SaslLogin::start(const QByteArray& mechanisms) {
    // Overwrites any earlier list; the stored account is cleared only by reset.
    m_mechanisms = mechanismsToTry(mechanisms);
    m_running = true;
    tryNext();
}

void SaslLogin::tryNext() {
    if (m_mechanisms.isEmpty()) {
        end("SASL login: the server takes none of the ways we can log in; registering without it", true);
        return;
    }
    // A mechanism is removed from the list as it is tried, so a 904 moves on to the next one and
    // never repeats a mechanism.
    m_current = m_mechanisms.takeFirst();
    m_calls.sendLine("AUTHENTICATE " + m_current);
    m_timeout.start();
}

QList<QByteArray> SaslLogin::payloadLines(const QByteArray& payload) {
    QList<QByteArray> lines;
    const QByteArray encoded = payload.toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += kChunkBytes)
        lines.append("AUTHENTICATE " + encoded.mid(at, kChunkBytes));
    // When the last base64 piece exactly fills kChunkBytes, or there is no payload, a "+" line
    // follows. This marks the end of the data.
    if (encoded.isEmpty() || encoded.size() % kChunkBytes == 0)
        lines.append("AUTHENTICATE +");
    return lines;
}

void SaslLogin::handleAuthenticate(const QByteArray& parameter) {
    if (!m_running || m_current.isEmpty())
        return;
    if (parameter != "+") {
        // Neither mechanism has a second round; a challenge means a server
        // that speaks another protocol, and the login is called off.
        m_calls.sendLine("AUTHENTICATE *");
        return;
    }
    QByteArray payload;
    // PLAIN sends the user name twice and then the password, separated by NUL. EXTERNAL sends an
    // empty payload, which goes out as "AUTHENTICATE +".
    if (m_current == "PLAIN")
        payload = m_settings.saslUser + '\0' + m_settings.saslUser + '\0' + m_settings.saslPass;
    for (const QByteArray& line : payloadLines(payload))
        m_calls.sendLine(line);
    // Restarts the wait, this time for the 90x reply.
    m_timeout.start();
}

bool SaslLogin::handleNumeric(int number, const QList<QByteArray>& params) {
    switch (number) {
    // 900 and 901 are recorded even when no login runs, and they return false.
    case 900: // logged in: <nick> <mask> <account> :text
        if (params.size() >= 3)
            m_account = params.at(2);
        return false;
    case 901:
        m_account.clear();
        return false;
    default:
        break;
    }
    if (!m_running)
        return false;
    // The last parameter is the server's text, which is used in the messages below.
    const QByteArray reason = trailing(params);
    switch (number) {
    case 903:
        m_timeout.stop();
        m_running = false;
        if (m_calls.finished)
            m_calls.finished();
        return false; // the server's own words say it
    case 904:
        // When mechanisms are left, a refusal moves on to the next one instead of ending the
        // login.
        if (!m_mechanisms.isEmpty()) {
            m_calls.print("SASL " + m_current + " login refused (" + reason + "); trying " + m_mechanisms.first(),
                          true);
            tryNext();
            return true;
        }
        end("SASL login failed (" + reason + "); registering without it", true);
        return true;
    case 902:
    case 905:
    case 906:
        end("SASL login failed (" + reason + "); registering without it", true);
        return true;
    case 907:
        end("SASL: already logged in", false);
        return true;
    case 908:
        // The list of mechanisms comes before the 904 that ends this try.
        return true;
    default:
        return false;
    }
}

// Shared ending for failures and 907. It clears the per-login state except the account, then
// prints and calls finished.
void SaslLogin::end(const QByteArray& message, bool failure) {
    m_timeout.stop();
    m_running = false;
    m_current.clear();
    m_mechanisms.clear();
    m_calls.print(message, failure);
    if (m_calls.finished)
        m_calls.finished();
}
