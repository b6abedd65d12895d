#include "IrcPeer.h"

#include "WaitFor.h"

#include <QHostAddress>

bool IrcPeer::connectTo(quint16 port, int timeoutMs) {
    QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { readLines(); });
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    if (!waitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return false;
    send("NICK " + m_nick);
    send("USER " + m_nick + " 0 * :Test peer");
    return waitForLine(" 001 " + m_nick, timeoutMs);
}

void IrcPeer::send(const QByteArray& line) {
    m_socket.write(line + "\r\n");
    m_socket.flush();
}

bool IrcPeer::waitForLine(const QByteArray& text, int timeoutMs, qsizetype from) {
    return waitFor(
        [&] {
            for (qsizetype i = from; i < m_lines.size(); ++i)
                if (m_lines.at(i).contains(text))
                    return true;
            return false;
        },
        timeoutMs);
}

void IrcPeer::readLines() {
    m_buffer += m_socket.readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("PING "))
            send("PONG " + line.mid(5));
        m_lines.append(line);
    }
}
