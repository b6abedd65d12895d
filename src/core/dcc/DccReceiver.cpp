/*
 * Receives one file over a TCP connection to the sender, writes each arrival into the opened QFile
 * and answers with a 4-byte running count. A caller runs openTarget to prepare the file and the
 * starting position, then start to connect. The connect timer, readBlock, senderClosed and
 * checkStall all end in finish, which acts once per transfer: it closes the file, lets the socket
 * drain and emits finished. stop tears everything down at once without emitting, and runs before
 * each new target and on destruction.
 */
#include "dcc/DccReceiver.h"

#include <QTcpSocket>

DccReceiver::DccReceiver(QObject* parent) : QObject(parent) {
    // Fires once; the connected handler and finish stop it, so it can only end a transfer that
    // never reached Receiving.
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(kConnectTimeoutMs);
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] { finish(false, QStringLiteral("The sender cannot be reached")); });
    // Ticks every second; checkStall compares progress at each tick instead of arming one long
    // timer.
    m_stallTimer.setInterval(1000);
    connect(&m_stallTimer, &QTimer::timeout, this, &DccReceiver::checkStall);
}

DccReceiver::~DccReceiver() {
    stop();
}

void DccReceiver::setTimeouts(int connectMs, int stallMs) {
    m_connectTimer.setInterval(connectMs);
    m_stallMs = stallMs;
}

QByteArray DccReceiver::acknowledgement(qint64 position) {
    // Only the low 32 bits are sent: a position of 4294967297 (2^32 + 1) goes out as the bytes 00
    // 00 00 01.
    const auto value = quint32(quint64(position) & 0xFFFFFFFFu);
    QByteArray bytes(4, '\0');
    bytes[0] = char(value >> 24);
    bytes[1] = char((value >> 16) & 0xFF);
    bytes[2] = char((value >> 8) & 0xFF);
    bytes[3] = char(value & 0xFF);
    return bytes;
}

bool DccReceiver::openTarget(const QString& path, qint64 size, qint64 resumeFrom, QString* error, bool createNew) {
    // Whatever ran on the previous target is aborted first, so the file object can be reopened
    // under the new path.
    stop();
    m_file.setFileName(path);
    m_size = std::max<qint64>(0, size);
    const bool resume = resumeFrom > 0;
    // A resume opens ReadWrite so the existing bytes are kept. Truncate empties an existing file,
    // and NewOnly makes open fail when the path already exists.
    const QIODevice::OpenMode mode =
        resume ? QIODevice::ReadWrite : (QIODevice::WriteOnly | (createNew ? QIODevice::NewOnly : QIODevice::Truncate));
    // The partial file's length must equal resumeFrom exactly; a longer or shorter file is refused
    // and closed, and the message tells which check failed.
    if (!m_file.open(mode) || (resume && (m_file.size() != resumeFrom || !m_file.seek(resumeFrom)))) {
        if (error)
            *error = m_file.isOpen() ? QStringLiteral("the partial file is not as long as the resume position")
                                     : m_file.errorString();
        m_file.close();
        return false;
    }
    // m_position counts bytes in the file, resumed ones included, and it is the figure every
    // acknowledgement reports.
    m_position = resume ? resumeFrom : 0;
    m_message.clear();
    return true;
}

void DccReceiver::start(const QHostAddress& address, quint16 port, const QNetworkProxy& proxy) {
    if (!m_file.isOpen())
        return;
    // Nothing is left to receive (size 0, or a resume at the full length). The state is set to
    // Receiving first because finish ignores Idle; the transfer then completes without connecting.
    if (m_position >= m_size) {
        m_state = State::Receiving;
        finish(true, QStringLiteral("Transfer complete"));
        return;
    }
    m_state = State::Connecting;
    m_socket = new QTcpSocket(this);
    m_socket->setProxy(proxy);
    // What the file has not taken yet waits in the kernel, not here.
    m_socket->setReadBufferSize(4 * 1024 * 1024);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connectTimer.stop();
        m_state = State::Receiving;
        // -1 makes the first stall tick record the current position instead of counting as no
        // progress.
        m_stallPosition = -1;
        m_sinceProgress.start();
        m_stallTimer.start();
        emit senderConnected();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &DccReceiver::readBlock);
    connect(m_socket, &QTcpSocket::disconnected, this, &DccReceiver::senderClosed);
    // During Connecting any error fails the transfer. Later, a remote close is left to the
    // disconnected handler, so senderClosed does not run twice for it.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (m_state == State::Connecting)
            finish(false, QStringLiteral("The sender cannot be reached"));
        else if (error != QAbstractSocket::RemoteHostClosedError)
            senderClosed();
    });
    m_connectTimer.start();
    m_socket->connectToHost(address, port);
}

void DccReceiver::readBlock() {
    if (m_state != State::Receiving || !m_socket)
        return;
    // Whatever arrived, at most up to the announced size; a sender that
    // goes on past it is cut off there.
    const qint64 room = m_size - m_position;
    // room is never negative here, because finish leaves Receiving as soon as m_position reaches
    // m_size. Example: size 1000, position 900 and 300 bytes available: 100 are read and the other
    // 200 stay unread.
    const QByteArray block = m_socket->read(std::min(m_socket->bytesAvailable(), room));
    if (block.isEmpty())
        return;
    // A short write fails the transfer at once with the file's error text.
    if (m_file.write(block) != block.size()) {
        finish(false, QStringLiteral("The file cannot be written: %1").arg(m_file.errorString()));
        return;
    }
    m_position += block.size();
    // Each block read is acknowledged with the new total, so the sender's window moves once per
    // read, not once per packet.
    m_socket->write(acknowledgement(m_position));
    if (m_position >= m_size)
        finish(true, QStringLiteral("Transfer complete"));
}

void DccReceiver::senderClosed() {
    // Only a transfer that reached Receiving is judged here; a close while Connecting is left to
    // the error handler and the connect timer.
    if (m_state != State::Receiving)
        return;
    // Bytes that arrived with the close are still ours.
    if (m_socket && m_socket->bytesAvailable() > 0)
        readBlock();
    // readBlock may already have completed the file and called finish, which leaves the state
    // Complete.
    if (m_state == State::Receiving)
        finish(false, QStringLiteral("Incomplete: %1 of %2 bytes received").arg(m_position).arg(m_size));
}

void DccReceiver::checkStall() {
    // Any change since the last tick restarts the clock; only a position that stays unchanged for
    // m_stallMs fails the transfer.
    if (m_position != m_stallPosition) {
        m_stallPosition = m_position;
        m_sinceProgress.restart();
        return;
    }
    if (m_state == State::Receiving && m_sinceProgress.elapsed() >= m_stallMs)
        finish(false, QStringLiteral("Transfer stalled: %1 of %2 bytes received").arg(m_position).arg(m_size));
}

void DccReceiver::finish(bool complete, const QString& message) {
    // finish acts at most once per start: after Complete or Failed, or after stop has set Idle, a
    // late timer, error or close does nothing.
    if (m_state == State::Complete || m_state == State::Failed || m_state == State::Idle)
        return;
    m_state = complete ? State::Complete : State::Failed;
    m_message = message;
    m_connectTimer.stop();
    m_stallTimer.stop();
    m_file.close();
    if (m_socket) {
        // m_socket is cleared and the socket's signals to this object are cut before the flush and
        // close. The disconnected or error emitted during the close then cannot re-enter readBlock
        // or senderClosed.
        QTcpSocket* socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        // The last acknowledgement goes out before the close; the socket
        // goes once it has.
        socket->flush();
        socket->disconnectFromHost();
        // A socket that is already unconnected emits no further disconnected, so it is deleted
        // now. Otherwise deletion waits until the pending acknowledgement has been written and the
        // close completes.
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
        else
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
    emit finished(complete);
}

void DccReceiver::stop() {
    m_connectTimer.stop();
    m_stallTimer.stop();
    if (m_socket) {
        // Unlike finish, this aborts at once, drops any unwritten acknowledgement and emits
        // nothing.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_file.close();
    // Idle makes any later finish call do nothing.
    m_state = State::Idle;
}
