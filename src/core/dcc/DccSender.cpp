/*
 * Serves one file to one receiver. listen opens a port, and acceptConnection takes the first
 * connection and starts pump, which reads the file in batches and writes them while the
 * unacknowledged span fits the window. readAcknowledgements turns the receiver's 4-byte counts
 * into m_lastAck; through confirmed() that reopens the window, and in Finishing it watches for the
 * count that names the end. Every outcome passes through finish, which acts once, fixes m_sent as
 * the reported position and emits finished; stop resets without emitting. Counts travel modulo
 * 2^32 but are kept here in 64 bits.
 */
#include "dcc/DccSender.h"

#include <QTcpServer>
#include <QTcpSocket>

DccSender::DccSender(QObject* parent) : QObject(parent) {
    m_listenTimer.setSingleShot(true);
    m_listenTimer.setInterval(kListenTimeoutMs);
    connect(&m_listenTimer, &QTimer::timeout, this, [this] { finish(false, QStringLiteral("Nobody connected")); });
    m_stallTimer.setInterval(1000);
    connect(&m_stallTimer, &QTimer::timeout, this, &DccSender::checkStall);
    m_finishTimer.setSingleShot(true);
    m_finishTimer.setInterval(kFinishTimeoutMs);
    // Every byte went out, but only the receiver's count says they arrived.
    connect(&m_finishTimer, &QTimer::timeout, this, [this] { finishUnconfirmed(); });
}

DccSender::~DccSender() {
    stop();
}

void DccSender::setTimeouts(int listenMs, int stallMs, int finishMs) {
    m_listenTimer.setInterval(listenMs);
    m_stallMs = stallMs;
    m_finishTimer.setInterval(finishMs);
}

bool DccSender::setFile(const QString& path, QString* error) {
    // The previous file is closed first. On failure m_size is reset, so size() reports 0.
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = m_file.errorString();
        m_size = 0;
        return false;
    }
    m_size = m_file.size();
    return true;
}

quint16 DccSender::listen(const QHostAddress& address, quint16 first, quint16 last) {
    stop();
    // finish closes the file, so a later listen reopens it by its name. With no file name set, the
    // listener opens anyway.
    if (!m_file.isOpen() && !m_file.fileName().isEmpty() && !m_file.open(QIODevice::ReadOnly))
        return 0;
    m_server = new QTcpServer(this);
    // Only one connection is queued, and the server is closed as soon as that connection is taken.
    m_server->setMaxPendingConnections(1);
    bool listening = false;
    if (first == 0) {
        listening = m_server->listen(address, 0);
    } else {
        // The counter is quint32 so that last = 65535 ends the loop instead of wrapping to 0; the
        // first port in first..last that binds is kept.
        for (quint32 port = first; port <= last && !listening; ++port)
            listening = m_server->listen(address, quint16(port));
    }
    if (!listening) {
        delete m_server;
        m_server = nullptr;
        return 0;
    }
    // serverPort gives the port actually bound, which is the only way to learn it when 0 let the
    // system choose.
    m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &DccSender::acceptConnection);
    m_state = State::Listening;
    m_message.clear();
    m_listenTimer.start();
    return m_port;
}

void DccSender::acceptConnection() {
    QTcpSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    // One receiver: the port closes with its first connection.
    m_server->close();
    m_server->deleteLater();
    m_server = nullptr;
    m_listenTimer.stop();
    // A connection that comes when the state is no longer Listening, or a file that cannot be
    // positioned at m_start, is dropped. finish then reports a read failure unless the state is
    // already final or Idle.
    if (m_state != State::Listening || !m_file.isOpen() || !m_file.seek(m_start)) {
        socket->abort();
        socket->deleteLater();
        finish(false, QStringLiteral("The file cannot be read"));
        return;
    }
    m_socket = socket;
    m_socket->setParent(this);
    // Low delay turns off the TCP coalescing of small writes, so the bytes released by each
    // acknowledgement go out without waiting.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_sent = m_start;
    // While m_ackSeen is false, confirmed() returns m_start, so the window counts from the resume
    // position until the first count arrives.
    m_lastAck = 0;
    m_ackSeen = false;
    m_ackBuffer.clear();
    m_state = State::Sending;
    // bytesWritten drives the transfer: each time the socket passes bytes on to the network, pump
    // reads more of the file.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &DccSender::pump);
    connect(m_socket, &QTcpSocket::readyRead, this, &DccSender::readAcknowledgements);
    connect(m_socket, &QTcpSocket::disconnected, this, &DccSender::peerClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            peerClosed();
    });
    m_stallPosition = -1;
    m_sinceProgress.start();
    m_stallTimer.start();
    emit receiverConnected();
    pump();
}

qint64 DccSender::position() const {
    if (m_state == State::Complete)
        return m_size;
    if (!m_socket || m_state == State::Listening || m_state == State::Idle)
        return m_state == State::Failed ? m_sent : m_start;
    return m_sent - m_socket->bytesToWrite();
}

void DccSender::pump() {
    if (m_state != State::Sending || !m_socket)
        return;
    // Whole packets while the window has room for any of one (a window
    // smaller than a packet still lets one at a time through), many to a
    // write: the stream is the same, the calls far fewer.
    while (m_sent < m_size) {
        // room is the smaller of the window space and the socket-buffer space. Example: window 4
        // MiB, m_sent 10 MiB and 7 MiB confirmed leave 1 MiB of window room. With 3.5 MiB already
        // queued, the socket allows 0.5 MiB, so room is 0.5 MiB.
        const qint64 room = std::min(m_window - (m_sent - confirmed()), kAhead - m_socket->bytesToWrite());
        if (room <= 0)
            break;
        // Rounding up to whole packets lets one packet through even when room is smaller than a
        // packet. Example: room 100 with 2048-byte packets gives 1 packet. A room of 300 KiB is
        // first cut to kBlock (256 KiB), which gives 128 packets.
        const qint64 packets = (std::min(room, kBlock) + m_packet - 1) / m_packet;
        // Capped by the bytes left, so the last batch may end in a partial packet.
        const qint64 wanted = std::min(packets * m_packet, m_size - m_sent);
        if (m_buffer.size() < wanted)
            m_buffer.resize(wanted);
        const qint64 length = m_file.read(m_buffer.data(), wanted);
        // A read of zero or less before m_size is reached means the file ended early or could not
        // be read; either way the transfer fails.
        if (length <= 0) {
            finish(false, QStringLiteral("The file cannot be read"));
            return;
        }
        if (m_socket->write(m_buffer.constData(), length) != length) {
            finish(false, QStringLiteral("Transfer error!"));
            return;
        }
        m_sent += length;
    }
    // Finishing starts only once the socket queue is empty too; until then bytesWritten keeps
    // calling pump. The acknowledgements are read at once because the final count may already be
    // buffered.
    if (m_sent >= m_size && m_socket->bytesToWrite() == 0) {
        m_state = State::Finishing;
        m_finishTimer.start();
        readAcknowledgements();
    }
}

void DccSender::readAcknowledgements() {
    if (!m_socket)
        return;
    m_ackBuffer += m_socket->readAll();
    // Only whole 4-byte counts are used, and 1 to 3 trailing bytes wait for the next read. Of
    // several counts only the last is kept, since each one supersedes the earlier ones.
    const qsizetype whole = m_ackBuffer.size() / 4 * 4;
    if (whole > 0) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_ackBuffer.constData()) + whole - 4;
        // Most significant byte first: the bytes 00 01 00 00 give 65536.
        m_lastAck = quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
        m_ackSeen = true;
        m_ackBuffer.remove(0, whole);
        // The window moved on.
        if (m_state == State::Sending)
            pump();
    }
    // Acknowledgements count modulo 2^32; the last one names the end.
    if (m_state == State::Finishing && (m_size == m_start || (m_ackSeen && m_lastAck == quint32(m_size))))
        finish(true, QStringLiteral("Transfer complete"));
}

void DccSender::peerClosed() {
    if (m_state != State::Sending && m_state != State::Finishing)
        return;
    // The last acknowledgements may have come with the close.
    readAcknowledgements();
    // readAcknowledgements may already have finished the transfer. Otherwise the result depends on
    // whether the final count was seen before the close.
    if (m_state == State::Sending || m_state == State::Finishing)
        finishUnconfirmed();
}

qint64 DccSender::confirmed() const {
    if (!m_ackSeen)
        return m_start;
    // The receiver counts modulo 2^32: the confirmed count is the one just
    // below what we sent that has the acknowledged low 32 bits.
    const quint32 behind = quint32(quint32(m_sent) - m_lastAck);
    // The floor at m_start keeps a count from before the resume point from moving the window
    // behind it.
    return std::max(m_start, m_sent - qint64(behind));
}

void DccSender::finishUnconfirmed() {
    // The end test compares low 32 bits only: a 4294967396-byte file completes on a count of 100.
    // A transfer with nothing to send (a resume at the full size) needs no count at all.
    if (m_size == m_start || (m_ackSeen && m_lastAck == quint32(m_size) && m_sent >= m_size)) {
        finish(true, QStringLiteral("Transfer complete"));
        return;
    }
    finish(false, QStringLiteral("Incomplete: %1 of %2 bytes confirmed").arg(confirmed()).arg(m_size));
}

void DccSender::checkStall() {
    // position(), not m_sent, is watched; it subtracts what still sits in the socket buffer, so
    // bytes that are queued but not leaving do not count as progress.
    const qint64 now = position();
    if (now != m_stallPosition) {
        m_stallPosition = now;
        m_sinceProgress.restart();
        return;
    }
    // Only Sending can stall; Finishing is bounded by m_finishTimer instead.
    if (m_state == State::Sending && m_sinceProgress.elapsed() >= m_stallMs)
        finish(false, QStringLiteral("Transfer stalled: %1 of %2 bytes sent").arg(now).arg(m_size));
}

void DccSender::finish(bool complete, const QString& message) {
    if (m_state == State::Complete || m_state == State::Failed || m_state == State::Idle)
        return;
    // position() is read before the state changes, because it depends on the state and the socket.
    // m_sent then keeps the value, so position() still reports it in Failed.
    const qint64 reached = position();
    m_state = complete ? State::Complete : State::Failed;
    m_sent = complete ? m_size : reached;
    m_message = message;
    m_listenTimer.stop();
    m_stallTimer.stop();
    m_finishTimer.stop();
    // A finished transfer holds no file open; a new offer opens it again.
    m_file.close();
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    if (m_socket) {
        // Signals are cut before the close, so a disconnected emitted during close cannot reach
        // peerClosed.
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    emit finished(complete);
}

void DccSender::stop() {
    m_listenTimer.stop();
    m_stallTimer.stop();
    m_finishTimer.stop();
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // The file stays open here; listen reuses an open file, while finish is what closes it.
    m_state = State::Idle;
}
