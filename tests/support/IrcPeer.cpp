/*
 * Plays an IRC user over a plain or TLS socket to a loopback server. openSocket only connects,
 * registerConnection then registers and waits for the welcome, and connectTo and connectToTls
 * chain the two. Each readyRead runs readLines, which cuts the stream into lines, answers PING
 * itself and appends every line to m_lines. waitForLine and lineContaining search that list from
 * an index, so a test can note lines().size() before sending and skip older replies. Lines arrive
 * only while an event loop runs, which waitFor provides.
 */
#include "IrcPeer.h"

#include "WaitFor.h"

#include <QHostAddress>

IrcPeer::IrcPeer(const QByteArray& nick) : m_nick(nick) {
    // The socket is the context, so this connection ends with the socket.
    QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { readLines(); });
}

bool IrcPeer::connectTo(quint16 port, int timeoutMs) {
    return open(port, timeoutMs) && registerConnection(timeoutMs);
}

bool IrcPeer::connectToTls(quint16 port, const QSslCertificate& certificate, const QSslKey& key, int timeoutMs) {
    return openTls(port, certificate, key, timeoutMs) && registerConnection(timeoutMs);
}

bool IrcPeer::open(quint16 port, int timeoutMs) {
    return openSocket(port, false, QSslCertificate(), QSslKey(), timeoutMs);
}

bool IrcPeer::openTls(quint16 port, const QSslCertificate& certificate, const QSslKey& key, int timeoutMs) {
    return openSocket(port, true, certificate, key, timeoutMs);
}

bool IrcPeer::openSocket(quint16 port, bool tls, const QSslCertificate& certificate, const QSslKey& key,
                         int timeoutMs) {
    if (!tls) {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return waitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs);
    }
    // The test servers' certificates are self-signed for "localhost"; the
    // peer checks none, it only has to get in.
    m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    // A null certificate presents none, and the key is then unused.
    if (!certificate.isNull()) {
        m_socket.setLocalCertificate(certificate);
        m_socket.setPrivateKey(key);
    }
    // The test servers listen on 127.0.0.1 only; the name goes along as SNI,
    // which some want before they advertise a policy for it.
    m_socket.connectToHostEncrypted("127.0.0.1", port, "localhost");
    // Waits for the finished handshake, not just the TCP connection.
    return waitFor([this] { return m_socket.isEncrypted(); }, timeoutMs);
}

bool IrcPeer::registerConnection(int timeoutMs) {
    if (!m_password.isEmpty())
        send("PASS " + m_password);
    send("NICK " + m_nick);
    send("USER " + m_nick + " 0 * :Test peer");
    // Matches a welcome such as ":irc.quorvel.test 001 alice :Welcome" for the nick alice.
    return waitForLine(" 001 " + m_nick, timeoutMs);
}

void IrcPeer::close() {
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    m_socket.disconnectFromHost();
    // disconnectFromHost may already have closed the socket when nothing was left to write.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(1000);
}

void IrcPeer::send(const QByteArray& line) {
    m_socket.write(line + "\r\n");
    m_socket.flush();
}

bool IrcPeer::waitForLine(const QByteArray& text, int timeoutMs, qsizetype from) {
    return waitFor([&] { return !lineContaining(text, from).isEmpty(); }, timeoutMs);
}

QByteArray IrcPeer::lineContaining(const QByteArray& text, qsizetype from) const {
    for (qsizetype i = from; i < m_lines.size(); ++i)
        if (m_lines.at(i).contains(text))
            return m_lines.at(i);
    return {};
}

void IrcPeer::readLines() {
    m_buffer += m_socket.readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(end);
        // Drops the line and its '\n'; a partial line stays in m_buffer until the rest arrives.
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // With server-time even a PING may come with tags.
        QByteArray command = line;
        // "@time=x PING :t" becomes "PING :t"; a line without a space stays whole, as indexOf
        // gives -1 and mid(0) copies all of it.
        if (command.startsWith('@'))
            command = command.mid(command.indexOf(' ') + 1);
        if (command.startsWith("PING "))
            send("PONG " + command.mid(5));
        m_lines.append(line);
    }
}
