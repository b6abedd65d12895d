#include "IrcConnection.h"

#include "irc/HostPort.h"
#include "irc/TlsFingerprints.h"
#include "text/Cp1251.h"
#include "text/Text.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// Bounds on what is taken off the wire ahead of the line handler: beyond
// them the socket is left unread and TCP slows the server down. They keep
// every buffer of the input (the socket's, each read, the reader's) under
// the 128 KiB above which main() has the allocator map pages of their own:
// such a buffer is faulted in page by page and unmapped again at every
// refill of a burst, a quarter of the processor time the burst took, and a
// mebibyte held at each stage raised the peak by about 3 MB.
constexpr qint64 kSocketBufferSize = 64 * 1024;
constexpr qsizetype kReaderBacklog = 64 * 1024;
constexpr qint64 kReadChunk = 32 * 1024;
// A server that asks for answers (PING, CTCP) but has stopped reading them
// would otherwise have them all kept in memory; past this bound the write
// counts as failed.
constexpr qint64 kMostUnsent = 1 << 20;

QByteArray newPingToken() {
    QByteArray token(9, '0');
    for (char& digit : token)
        digit = char('0' + QRandomGenerator::global()->bounded(10));
    return token;
}

} // namespace

IrcConnection::IrcConnection(const Settings& settings, QObject* parent) : QObject(parent), m_settings(settings) {
    m_attemptTimer.setSingleShot(true);
    connect(&m_attemptTimer, &QTimer::timeout, this, &IrcConnection::closeConnection);
    m_queueTimer.setSingleShot(true);
    connect(&m_queueTimer, &QTimer::timeout, this, &IrcConnection::drainQueue);
    connect(&m_reader, &LineReader::batchFinished, this, &IrcConnection::pullIntoReader);
    connect(&m_reader, &LineReader::finished, this, &IrcConnection::readerFinished);
    setReaderPriority(ReaderPriority::Lower);
    m_quitWaitTimer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the server is owed its 3 s.
    m_quitWaitTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_quitWaitTimer, &QTimer::timeout, this, &IrcConnection::endQuitWait);
}

IrcConnection::~IrcConnection() {
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void IrcConnection::setReaderPriority(ReaderPriority priority) {
    m_readerPriority = priority;
    // A lower priority hands the window more turns between batches of lines.
    m_reader.setBatchTime(std::chrono::milliseconds(priority == ReaderPriority::Lower ? 5 : 2));
}

bool IrcConnection::isSocketAlive() const {
    return m_socket && !m_peerClosed && m_socket->state() == QAbstractSocket::ConnectedState;
}

void IrcConnection::enableKeepAlive() {
    // A connection that dies without a word (a dropped route, a sleeping
    // laptop) then ends with an error within minutes instead of hours.
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr fd = m_socket->socketDescriptor();
    if (fd < 0)
        return;
    const int idle = kKeepAliveIdleSeconds;
    const int interval = kKeepAliveIntervalSeconds;
    const int count = kKeepAliveProbes;
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

QByteArray IrcConnection::activeServerEntry() const {
    return m_settings.activeServerEntry();
}

void IrcConnection::connectOrDisconnect() {
    // An attempt under way counts as a connection: the command ends it rather
    // than starting a second one beside it.
    if (m_connected || m_connecting || m_socket) {
        m_quitRequested = true;
        const quint64 generation = m_generation;
        emit userDisconnected();
        if (generation == m_generation)
            closeConnection();
        return;
    }
    startAttempt();
}

void IrcConnection::startAttempt() {
    ++m_generation;
    const quint64 generation = m_generation;
    m_pingToken = newPingToken();
    m_peerClosed = false;
    emit statusTextChanged(m_texts.connecting);
    if (generation != m_generation)
        return;

    const QByteArray entry = activeServerEntry();
    m_serverHost = m_settings.serverHost();
    m_useTls = m_settings.useSSL;
    m_socksNegotiating = m_settings.enableSocks;
    const QByteArray target = m_socksNegotiating ? ParseHostPort(m_settings.socksHost) : entry;
    bool usable = splitHostPort(target, &m_targetHost, &m_targetPort);
    if (usable && m_socksNegotiating)
        usable = splitHostPort(entry, nullptr, &m_serverPort);
    if (!usable)
        return abandonAttempt();
    // A server that said it takes TLS only gets TLS, on the port it named.
    std::optional<quint16> securePort;
    if (m_upgradePort != 0)
        securePort = m_upgradePort;
    else if (m_securePortLookup)
        securePort = m_securePortLookup(m_serverHost);
    m_upgradePort = 0;
    m_underPolicy = securePort.has_value();
    if (securePort) {
        m_useTls = true;
        (m_socksNegotiating ? m_serverPort : m_targetPort) = *securePort;
        printMessage("Connecting over TLS to port " + QByteArray::number(*securePort) + ", as the server asked (STS)",
                     MessageKind::Success);
        if (generation != m_generation)
            return;
    }
    // Asked for TLS, never fall back to plain text.
    if (m_useTls && !QSslSocket::supportsSsl()) {
        printMessage("TLS is not available", MessageKind::Failure);
        if (generation == m_generation)
            abandonAttempt();
        return;
    }

    m_connecting = true;
    setBusy(true);
    if (generation != m_generation)
        return;
    emit attemptStarted();
    if (generation != m_generation)
        return;
    // One deadline for the whole way to an open session: the TCP connect, the
    // proxy's answers and the TLS handshake.
    m_attemptTimer.start(m_connectTimeoutMs);

    if (m_socksNegotiating && !readDottedIPv4(m_serverHost, &m_serverAddress)) {
        m_lookupId =
            QHostInfo::lookupHost(Text::toUnicode(m_serverHost), this, [this, generation](const QHostInfo& info) {
                if (generation != m_generation)
                    return;
                m_lookupId = -1;
                m_serverAddress = {0, 0, 0, 0};
                for (const QHostAddress& address : info.addresses()) {
                    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                        const quint32 value = address.toIPv4Address();
                        m_serverAddress = {quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value)};
                        break;
                    }
                }
                openSocket();
            });
        return;
    }
    openSocket();
}

void IrcConnection::abandonAttempt() {
    // Nothing was opened, so there is nothing to hand to the disconnection
    // handling; only the status text goes back.
    m_socksNegotiating = false;
    emit statusTextChanged(m_texts.disconnected);
}

void IrcConnection::openSocket() {
    if (m_useTls) {
        m_sslSocket = new QSslSocket(this);
        m_socket = m_sslSocket;
        // The TLS libraries (5 MB resident) load here, at the first TLS
        // connection, not when the program starts.
        QSslConfiguration configuration =
            m_sslConfiguration ? *m_sslConfiguration : QSslConfiguration::defaultConfiguration();
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!addClientCertificate(configuration))
            return;
        m_sslSocket->setSslConfiguration(configuration);
        // Through a proxy the socket's host is the proxy; the certificate
        // must name the IRC server.
        m_sslSocket->setPeerVerifyName(Text::toUnicode(m_serverHost));
        connect(m_sslSocket, &QSslSocket::encrypted, this, &IrcConnection::openSession);
        connect(m_sslSocket, &QSslSocket::sslErrors, this, &IrcConnection::sslErrors);
    } else {
        m_socket = new QTcpSocket(this);
    }
    // Also with TLS: the layer would otherwise decrypt all a server sends,
    // however far the line handler is behind.
    m_socket->setReadBufferSize(kSocketBufferSize);
    connect(m_socket, &QAbstractSocket::stateChanged, this, &IrcConnection::socketStateChanged);
    connect(m_socket, &QAbstractSocket::connected, this, &IrcConnection::socketConnected);
    connect(m_socket, &QIODevice::readyRead, this, &IrcConnection::socketReadyRead);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &IrcConnection::socketError);
    connect(m_socket, &QAbstractSocket::disconnected, this, &IrcConnection::socketClosedByPeer);

    const QString host = Text::toUnicode(m_targetHost);
    if (m_useTls && !m_socksNegotiating)
        m_sslSocket->connectToHostEncrypted(host, m_targetPort);
    else
        m_socket->connectToHost(host, m_targetPort);
}

bool IrcConnection::addClientCertificate(QSslConfiguration& configuration) {
    if (m_settings.sslClientCert.isEmpty())
        return true;
    const QString path = Text::toUnicode(m_settings.sslClientCert);
    QFile file(path);
    QByteArray pem;
    if (file.open(QIODevice::ReadOnly))
        pem = file.read(1 << 20);
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    QSslKey key;
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (certificates.isEmpty() || key.isNull()) {
        // The connection still goes; only a login by certificate cannot.
        const quint64 generation = m_generation;
        printMessage("The client certificate " + m_settings.sslClientCert +
                         (pem.isEmpty() ? QByteArray(" cannot be read")
                                        : QByteArray(" holds no certificate and unencrypted key in PEM form")),
                     MessageKind::Failure);
        return generation == m_generation && m_socket;
    }
    configuration.setLocalCertificate(certificates.first());
    configuration.setPrivateKey(key);
    return true;
}

void IrcConnection::reconnectSecurely(quint16 port) {
    const quint64 generation = m_generation;
    // Called from inside the line handler: the session ends after it returns.
    QTimer::singleShot(0, this, [this, generation, port] {
        if (generation != m_generation)
            return;
        // Not a failure: no countdown, a new attempt at once.
        m_quitRequested = true;
        closeConnection();
        m_quitRequested = false;
        if (m_socket || m_connecting)
            return;
        m_upgradePort = port;
        startAttempt();
    });
}

void IrcConnection::socketStateChanged(QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState) {
        m_connecting = true;
        setBusy(true);
    }
}

void IrcConnection::socketConnected() {
    m_connecting = false;
    m_connected = true;
    enableKeepAlive();
    if (m_socksNegotiating) {
        Socks5Handshake::Request request;
        request.authenticate = m_settings.enableSocksAuth;
        // As the proxy knew them before the program's text was UTF-8.
        request.user = Cp1251::toStored(m_settings.socksUser);
        request.password = Cp1251::toStored(m_settings.socksPass);
        request.address = m_serverAddress;
        request.port = m_serverPort;
        m_socks = std::make_unique<Socks5Handshake>(request);
        m_socks->start();
        m_socket->write(m_socks->takeOutgoing());
        return;
    }
    // With TLS the session opens once the handshake is through.
    if (!m_useTls)
        openSession();
}

void IrcConnection::socketReadyRead() {
    if (!m_socket)
        return;
    if (m_quitWaiting) {
        // Whatever the server says after QUIT only tells that it heard us.
        if (!m_socket->readAll().isEmpty())
            endQuitWait();
        return;
    }
    if (m_socksNegotiating) {
        negotiate();
        return;
    }
    pullIntoReader();
}

void IrcConnection::negotiate() {
    if (!m_socks)
        return;
    if (m_socks->isFinished()) {
        // A refusing proxy has nothing more to say that anybody reads.
        m_socket->readAll();
        return;
    }
    // Exactly the bytes each reply needs are taken: what follows the last
    // one is the server's and stays in the socket for the line reader.
    while (!m_socks->isFinished() && m_socks->bytesWanted() > 0 && m_socket->bytesAvailable() > 0) {
        m_socks->feed(m_socket->read(m_socks->bytesWanted()));
        const QByteArray outgoing = m_socks->takeOutgoing();
        if (!outgoing.isEmpty())
            m_socket->write(outgoing);
    }
    const quint64 generation = m_generation;
    for (const Socks5Handshake::Message& message : m_socks->takeMessages()) {
        printMessage(message.text, message.failure ? MessageKind::Failure : MessageKind::Success);
        if (generation != m_generation)
            return;
    }
    if (m_socks->state() == Socks5Handshake::State::Succeeded) {
        m_socksNegotiating = false;
        if (m_useTls)
            m_sslSocket->startClientEncryption();
        else
            openSession();
    } else if (m_socks->state() == Socks5Handshake::State::Failed) {
        // The attempt is over, yet the proxy connection stays until the user
        // disconnects, so its messages remain the last word.
        m_attemptTimer.stop();
    }
}

void IrcConnection::openSession() {
    const quint64 generation = m_generation;
    m_attemptTimer.stop();
    m_sessionOpen = true;
    emit soundRequested(kConnectSoundEvent);
    if (generation != m_generation)
        return;
    setBusy(false);
    if (generation != m_generation)
        return;
    emit connectCaptionChanged(m_texts.disconnectCaption);
    if (generation != m_generation)
        return;

    // A server without capabilities answers 421 (or nothing) and registers
    // as before; one with them waits for "CAP END".
    if (m_negotiateCapabilities && !SendLine("CAP LS 302"))
        return;
    if (!m_settings.pass.isEmpty() && !m_settings.nickServerPass && !SendLine("PASS " + m_settings.pass))
        return;
    if (!SendLine("NICK " + m_settings.nickname))
        return;
    if (!SendLine("USER " + m_settings.nickname + " \"" + m_settings.email + "\" \"" + m_serverHost +
                  "\" :" + m_settings.realName))
        return;
    emit statusTextChanged(" " + activeServerEntry());
    if (generation != m_generation)
        return;
    setReaderPriority(ReaderPriority::Lower);
    emit connected();
    if (generation != m_generation)
        return;
    pullIntoReader();
}

void IrcConnection::pullIntoReader() {
    if (!m_socket || !m_sessionOpen || m_socksNegotiating || m_quitWaiting || m_peerClosed)
        return;
    while (m_reader.backlog() < kReaderBacklog && m_socket->bytesAvailable() > 0)
        m_reader.append(m_socket->read(kReadChunk));
}

void IrcConnection::socketError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError)
        return socketClosedByPeer();
    if (m_quitWaiting) {
        endQuitWait();
        return;
    }
    if (!failSocksStep())
        return;
    closeConnection();
}

bool IrcConnection::failSocksStep() {
    if (!m_socksNegotiating || !m_socks)
        return true;
    // A proxy that breaks off mid-handshake fails the step it was in.
    m_socks->proxyClosed();
    const quint64 generation = m_generation;
    for (const Socks5Handshake::Message& message : m_socks->takeMessages()) {
        printMessage(message.text, MessageKind::Failure);
        // Printing may have run a nested handling that already ended this attempt.
        if (generation != m_generation)
            return false;
    }
    return true;
}

void IrcConnection::socketClosedByPeer() {
    if (m_quitWaiting) {
        endQuitWait();
        return;
    }
    if (m_peerClosed || !m_socket)
        return;
    if (!m_sessionOpen) {
        if (!failSocksStep())
            return;
        closeConnection();
        return;
    }
    // The server is gone; there is no need to wait for the watchdog. What it
    // sent before closing (an ERROR line, say) is still handled, in order,
    // and the disconnection handling follows at once after it.
    m_peerClosed = true;
    m_reader.append(m_socket->readAll());
    m_reader.endOfInput();
}

void IrcConnection::readerFinished() {
    if (m_peerClosed)
        closeConnection();
}

void IrcConnection::sslErrors(const QList<QSslError>& errors) {
    if (!m_sslSocket)
        return;
    // A server that asked for TLS only (STS) is checked whatever the setting.
    if (!m_settings.sslVerify && !m_underPolicy) {
        m_sslSocket->ignoreSslErrors();
        return;
    }
    const QSslCertificate certificate = m_sslSocket->peerCertificate();
    const QByteArray digest = certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
    if (TlsFingerprints::isListed(m_settings.sslFingerprints, digest)) {
        m_sslSocket->ignoreSslErrors();
        return;
    }
    QStringList reasons;
    for (const QSslError& error : errors)
        reasons.append(error.errorString());
    reasons.removeDuplicates();
    const QByteArray fingerprint = digest.isEmpty() ? QByteArray("none") : TlsFingerprints::display(digest);
    const quint64 generation = m_generation;
    printMessage("TLS certificate not trusted: " + Text::fromUnicode(reasons.join(QStringLiteral("; "))) +
                     "; SHA-256 fingerprint " + fingerprint + " (list it in SSLFingerprints to trust it)",
                 MessageKind::Failure);
    if (generation == m_generation)
        closeConnection();
}

QByteArray IrcConnection::wireLine(const QByteArray& line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] != '\r' && line[end] != '\n' && line[end] != '\0')
        ++end;
    // Whatever follows a line break would reach the server as a line of its
    // own, so text taken from the network could smuggle in commands.
    if (end > kMaxLineBytes) {
        // A server drops (or disconnects for) a line beyond 512 bytes with
        // its CR LF. The cut does not leave half a UTF-8 character behind.
        end = kMaxLineBytes;
        qsizetype lead = end;
        while (lead > end - 4 && (static_cast<unsigned char>(line[lead]) & 0xC0) == 0x80)
            --lead;
        if (lead != end && (static_cast<unsigned char>(line[lead]) & 0xC0) == 0xC0)
            end = lead;
    }
    return line.left(end) + "\r\n";
}

qint64 IrcConnection::floodNow() const {
    if (m_floodClock)
        return m_floodClock();
    return QDeadlineTimer::current().deadline();
}

bool IrcConnection::SendLine(const QByteArray& line) {
    // After our QUIT the server reads nothing more from us.
    if (!m_socket || !m_sessionOpen || m_peerClosed || m_quitWaiting)
        return false;
    // The server's keep-alive question and our goodbye must never wait
    // behind a queue of chat.
    // Registration (capabilities, the login) is not held up by the pacing either.
    const bool urgent = line.startsWith("PONG") || line.startsWith("QUIT") || line.startsWith("CAP ") ||
                        line.startsWith("AUTHENTICATE ");
    if (!m_settings.floodProtection || urgent)
        return writeNow(line);
    if (m_queue.empty() && m_floodGate.tryTake(floodNow()))
        return writeNow(line);
    m_queue.push_back(line);
    if (!m_queueTimer.isActive())
        m_queueTimer.start(int(m_floodGate.waitFor(floodNow())));
    return true;
}

bool IrcConnection::sendAutomaticReply(const QByteArray& line) {
    if (!m_socket || !m_sessionOpen || m_peerClosed || m_quitWaiting)
        return false;
    if (!m_settings.floodProtection)
        return writeNow(line);
    const qint64 now = floodNow();
    if (!m_queue.empty() || m_floodGate.waitFor(now) > 0 || !m_floodGate.tryReply(now))
        return false;
    m_floodGate.tryTake(now);
    return writeNow(line);
}

void IrcConnection::drainQueue() {
    const quint64 generation = m_generation;
    while (!m_queue.empty() && generation == m_generation && m_floodGate.tryTake(floodNow())) {
        const QByteArray line = std::move(m_queue.front());
        m_queue.pop_front();
        writeNow(line);
    }
    if (generation == m_generation && !m_queue.empty() && !m_queueTimer.isActive())
        m_queueTimer.start(int(m_floodGate.waitFor(floodNow())));
}

bool IrcConnection::writeNow(const QByteArray& line) {
    QByteArray bytes = wireLine(m_encode ? m_encode(line) : line);
    if (m_outgoingTags) {
        // Tags have a budget of their own; the line keeps its 510 bytes.
        const QByteArray tags = m_outgoingTags(QByteArrayView(bytes).chopped(2));
        if (!tags.isEmpty())
            bytes.prepend(tags);
    }
    const qint64 unsent = m_socket->bytesToWrite() + (m_sslSocket ? m_sslSocket->encryptedBytesToWrite() : 0);
    if (m_socket->state() != QAbstractSocket::ConnectedState || unsent + bytes.size() > kMostUnsent ||
        m_socket->write(bytes) != bytes.size()) {
        writeFailed();
        return false;
    }
    return true;
}

void IrcConnection::writeFailed() {
    // The socket goes at once, so nothing more is written or read; the rest
    // of the handling waits until the caller, often a line handler halfway
    // through its work, has returned.
    dropSocket();
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            handleDisconnection();
    });
}

void IrcConnection::QuitDisconnect() {
    if (m_quitWaiting)
        return;
    // Only a session can have heard the QUIT. During a proxy or TLS handshake
    // there is no answer to wait for, and waiting would let the handshake
    // finish and register after all.
    if (m_quitting && m_sessionOpen && m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (m_socket->bytesAvailable() == 0) {
            // Waited for by a timer, not a nested event loop: the caller (a
            // typed command, often inside the handling of a key) returns at
            // once, and nothing read meanwhile is handled as a line.
            m_quitWaiting = true;
            m_quitWaitTimer.start(kQuitWaitMs);
            m_queue.clear();
            m_queueTimer.stop();
            return;
        }
        m_socket->readAll();
    }
    finishQuit();
}

void IrcConnection::endQuitWait() {
    if (!m_quitWaiting)
        return;
    m_quitWaiting = false;
    m_quitWaitTimer.stop();
    finishQuit();
}

void IrcConnection::finishQuit() {
    // Quitting stays set through the handling, so the disconnection that ends
    // the quit starts no countdown.
    closeConnection();
    m_quitting = false;
    emit quitFinished();
}

void IrcConnection::closeConnection() {
    dropSocket();
    handleDisconnection();
}

void IrcConnection::dropSocket() {
    ++m_generation;
    m_attemptTimer.stop();
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        // Often called from inside one of the socket's own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
        m_sslSocket = nullptr;
    }
    m_socks.reset();
    // Lines queued for this session mean nothing to the next one.
    m_queue.clear();
    m_queueTimer.stop();
    m_floodGate.reset();
    m_sessionOpen = false;
    m_peerClosed = false;
    m_reader.clear();
    if (m_quitWaiting) {
        // Somebody else closed the session during the wait (the Disconnect
        // command, a failed write): the quit is over once that handling is.
        m_quitWaiting = false;
        m_quitWaitTimer.stop();
        QTimer::singleShot(0, this, [this] {
            m_quitting = false;
            emit quitFinished();
        });
    }
}

void IrcConnection::handleDisconnection() {
    const quint64 generation = m_generation;
    const bool reconnect = !m_quitRequested && m_settings.reconnect;
    m_registrationPending = true;
    m_support.reset();
    m_connected = false;
    m_connecting = false;
    m_socksNegotiating = false;
    // After QUIT the flag outlives this handling, so the disconnection that
    // ends the quit itself starts no countdown either.
    if (!m_quitting)
        m_quitRequested = false;

    // Each signal may start a new attempt; the rest of the old handling must
    // not then undo it.
    emit soundRequested(kDisconnectSoundEvent);
    if (generation != m_generation)
        return;
    emit disconnected();
    if (generation != m_generation)
        return;
    emit statusTextChanged(m_texts.disconnected);
    if (generation != m_generation)
        return;
    // The busy cursor goes with the attempt, however the attempt ended.
    setBusy(false);
    if (generation != m_generation)
        return;
    emit connectCaptionChanged(m_texts.connectCaption);
    if (generation != m_generation)
        return;
    emit serverMessage(m_texts.disconnectedNotice, MessageKind::Failure);
    if (generation != m_generation)
        return;
    if (reconnect) {
        emit reconnectRequested();
        if (generation != m_generation)
            return;
    }
    emit disconnectionHandled();
}

void IrcConnection::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void IrcConnection::printMessage(const QByteArray& message, MessageKind kind) {
    emit serverMessage("***" + message + "***", kind);
}

QHostAddress IrcConnection::localAddress() const {
    return m_socket ? m_socket->localAddress() : QHostAddress();
}

QHostAddress IrcConnection::peerAddress() const {
    // Through a proxy the socket's peer is the proxy; the IRC server is
    // then known only by name, and counts as a public one.
    if (!m_socket || m_settings.enableSocks)
        return QHostAddress();
    return m_socket->peerAddress();
}
