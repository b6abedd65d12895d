/*
 * Listens on a system-chosen loopback port; each connection gets the bytes, then a close or
 * silence, and what the receiver sends is appended to acks.
 */
#include "ScriptedDccSender.h"

ScriptedDccSender::ScriptedDccSender(QByteArray bytes, Then then) : m_bytes(std::move(bytes)), m_then(then) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        m_socket = m_server.nextPendingConnection();
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { acks += m_socket->readAll(); });
        m_socket->write(m_bytes);
        if (m_then == Then::Close)
            m_socket->disconnectFromHost();
    });
}
