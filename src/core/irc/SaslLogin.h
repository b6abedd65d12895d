#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

struct Settings;

// The SASL login during registration: EXTERNAL with the client certificate
// when there is one and the session runs over TLS, else PLAIN with
// `SaslUser`/`SaslPass`. Whatever the outcome it ends, and then registration
// goes on: success, a refusal, an abort or a server that stops answering
// each print one line. Nothing it sends is ever printed.
class SaslLogin : public QObject {
    Q_OBJECT
public:
    struct Calls {
        std::function<void(const QByteArray&)> sendLine;
        std::function<void(const QByteArray&, bool failure)> print;
        std::function<bool()> isTls;
        // The login is over, whichever way.
        std::function<void()> finished;
    };

    // A server that stops answering in the middle of a login.
    static constexpr int kTimeoutMs = 20000;
    // AUTHENTICATE carries at most this many bytes of base64 per line.
    static constexpr qsizetype kChunkBytes = 400;

    SaslLogin(const Settings& settings, Calls calls, QObject* parent = nullptr);

    // Whether the settings ask for a login the server can do: `mechanisms` is
    // the value of the server's "sasl" capability (empty: not listed).
    bool isWanted(const QByteArray& mechanisms) const;
    // Starts with the best mechanism the settings and the server allow.
    void start(const QByteArray& mechanisms);
    void handleAuthenticate(const QByteArray& parameter);
    // 900–908; true when the line is the login's own.
    bool handleNumeric(int number, const QList<QByteArray>& params);
    void reset();

    bool isRunning() const { return m_running; }
    const QByteArray& account() const { return m_account; }

    // "AUTHENTICATE" payload lines for `payload`: base64 in pieces of 400,
    // and "+" after a last piece of exactly 400 (or for an empty payload).
    static QList<QByteArray> payloadLines(const QByteArray& payload);

private:
    QList<QByteArray> mechanismsToTry(const QByteArray& offered) const;
    void tryNext();
    void end(const QByteArray& message, bool failure);

    const Settings& m_settings;
    Calls m_calls;
    QTimer m_timeout;
    bool m_running = false;
    QList<QByteArray> m_mechanisms;
    QByteArray m_current;
    QByteArray m_account;
};
