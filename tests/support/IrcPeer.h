#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

// Another user on a real IRC server, played by the test: a raw connection
// that registers, answers PING, sends what it is told and records what it
// receives. Over TLS it trusts any server certificate and may present one of
// its own (for SASL EXTERNAL).
class IrcPeer {
public:
    explicit IrcPeer(const QByteArray& nick);

    // Connects and waits for the welcome.
    bool connectTo(quint16 port, int timeoutMs = 15000);
    bool connectToTls(quint16 port, const QSslCertificate& certificate = QSslCertificate(),
                      const QSslKey& key = QSslKey(), int timeoutMs = 15000);
    // Only connects, for a test that speaks the registration itself (CAP,
    // AUTHENTICATE); registerConnection() can finish it.
    bool open(quint16 port, int timeoutMs = 15000);
    bool openTls(quint16 port, const QSslCertificate& certificate = QSslCertificate(), const QSslKey& key = QSslKey(),
                 int timeoutMs = 15000);
    // Sends PASS (when a password is set), NICK and USER and waits for the welcome.
    bool registerConnection(int timeoutMs = 15000);
    // A bouncer login ("user/network:password") or a server password.
    void setPassword(const QByteArray& password) { m_password = password; }
    void close();
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    void send(const QByteArray& line);
    // Waits until a received line contains `text`; lines before `from` do not count.
    bool waitForLine(const QByteArray& text, int timeoutMs = 15000, qsizetype from = 0);
    // The first received line from `from` on that contains `text`, with its
    // tags; empty when none does.
    QByteArray lineContaining(const QByteArray& text, qsizetype from = 0) const;
    const QList<QByteArray>& lines() const { return m_lines; }
    const QByteArray& nick() const { return m_nick; }

private:
    bool openSocket(quint16 port, bool tls, const QSslCertificate& certificate, const QSslKey& key, int timeoutMs);
    void readLines();

    QByteArray m_nick;
    QByteArray m_password;
    QSslSocket m_socket;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
};
