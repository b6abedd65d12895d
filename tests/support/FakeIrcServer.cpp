/*
 * A loopback peer for tests. The listening server (plain, or a QSslServer that listenTls puts in
 * its place) hands connections to acceptClient, which makes the newest socket the single current
 * client, clears what was received and resets the flags. Its readyRead handler appends bytes only
 * while that socket is current and reading has not been stopped; its disconnected handler marks it
 * gone. The wait helpers poll these fields through waitFor, and send, close and reset act on the
 * current client only, doing nothing when there is none. listenTls must be called instead of
 * listen, before any client connects.
 */
#include "FakeIrcServer.h"

#include "WaitFor.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>

#include <sys/socket.h>

// Only the plain server is wired here; listenTls wires its replacement to a different signal.
FakeIrcServer::FakeIrcServer(QObject* parent) : QObject(parent), m_server(std::make_unique<QTcpServer>()) {
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] { acceptClient(); });
}

FakeIrcServer::~FakeIrcServer() {
    // The sockets close as the server goes and would report it to a half
    // destroyed object.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
        socket->disconnect(this);
    for (QTcpSocket* socket : findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

bool FakeIrcServer::listen() {
    // Port 0 lets the system pick a free port; port() reads back the one chosen.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool FakeIrcServer::listenTls(const QSslCertificate& certificate, const QSslKey& key) {
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    // A TLS server hands a client on only after the handshake.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] { acceptClient(); });
    // Replacing the pointer destroys the plain server made in the constructor, along with its
    // connection to acceptClient.
    m_server = std::move(server);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QByteArray FakeIrcServer::entry() const {
    return "127.0.0.1:" + QByteArray::number(port());
}

void FakeIrcServer::acceptClient() {
    // Draining the queue means that of several pending clients the last becomes current; the one
    // replaced is cut off from this object, and the socket checks in the handlers ignore anything
    // it still reports.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_client)
            m_client->disconnect(this);
        m_client = socket;
        m_clientGone = false;
        m_reading = true;
        m_received.clear();
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket == m_client && m_reading)
                m_received.append(socket->readAll());
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_client)
                m_clientGone = true;
        });
    }
}

bool FakeIrcServer::hasClient() const {
    return m_client && !m_clientGone;
}

bool FakeIrcServer::waitForClient(int timeoutMs) {
    return waitFor([this] { return hasClient(); }, timeoutMs);
}

bool FakeIrcServer::waitForClientGone(int timeoutMs) {
    // Requiring at least one connection keeps this from succeeding before any client has arrived.
    return waitFor([this] { return m_connections > 0 && !hasClient(); }, timeoutMs);
}

QList<QByteArray> FakeIrcServer::receivedLines() const {
    QList<QByteArray> lines;
    qsizetype start = 0;
    // Only lines ending in CR LF are returned: "A\r\nB\r\nC" gives "A" and "B", with "C" left out
    // until its CR LF arrives.
    for (qsizetype end = m_received.indexOf("\r\n"); end >= 0; end = m_received.indexOf("\r\n", start)) {
        lines.append(m_received.mid(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool FakeIrcServer::waitForBytes(qsizetype count, int timeoutMs) {
    return waitFor([this, count] { return m_received.size() >= count; }, timeoutMs);
}

bool FakeIrcServer::waitForLines(int count, int timeoutMs) {
    return waitFor([this, count] { return receivedLines().size() >= count; }, timeoutMs);
}

void FakeIrcServer::send(const QByteArray& bytes) {
    if (m_client) {
        m_client->write(bytes);
        m_client->flush();
    }
}

void FakeIrcServer::stopReading() {
    if (!m_client)
        return;
    m_reading = false;
    // With reading stopped, the one-byte read buffer keeps Qt from pulling more data out of the
    // socket on the client's behalf.
    m_client->setReadBufferSize(1);
    // A fixed small receive buffer also ends the kernel's growing of it.
    m_client->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
}

void FakeIrcServer::closeClient() {
    if (m_client) {
        m_client->flush();
        m_client->disconnectFromHost();
    }
}

void FakeIrcServer::resetClient() {
    if (m_client) {
        // A zero linger time turns the close into a reset.
        const linger noLinger{1, 0};
        ::setsockopt(int(m_client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
        m_client->abort();
    }
}
