#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

// A scripted peer on a free loopback port: it records every byte the client
// sends and sends whatever the test tells it to. It also stands in for a
// SOCKS proxy, since the test sees the raw bytes. Only the latest client is
// talked to.
class FakeIrcServer : public QObject {
public:
    explicit FakeIrcServer(QObject* parent = nullptr);
    ~FakeIrcServer() override;

    bool listen();
    // The same over TLS with this certificate; a client counts once its
    // handshake is through.
    bool listenTls(const QSslCertificate& certificate, const QSslKey& key);
    quint16 port() const { return m_server->serverPort(); }
    // "127.0.0.1:<port>", the way a server entry is written.
    QByteArray entry() const;

    int connectionCount() const { return m_connections; }
    bool hasClient() const;
    bool waitForClient(int timeoutMs = 5000);
    // The client's socket is closed (by the client).
    bool waitForClientGone(int timeoutMs = 5000);

    const QByteArray& received() const { return m_received; }
    // Complete CR LF terminated lines received so far, without CR LF.
    QList<QByteArray> receivedLines() const;
    bool waitForBytes(qsizetype count, int timeoutMs = 5000);
    bool waitForLines(int count, int timeoutMs = 5000);
    // Forgets what was received so far.
    void clearReceived() { m_received.clear(); }

    void send(const QByteArray& bytes);
    // Takes nothing more from the client, and keeps the connection's own
    // buffers small, so what the client writes soon stays with the client.
    void stopReading();
    // Orderly close (FIN).
    void closeClient();
    // Abortive close (RST).
    void resetClient();

private:
    void acceptClient();

    std::unique_ptr<QTcpServer> m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_received;
    int m_connections = 0;
    bool m_clientGone = false;
    bool m_reading = true;
};
