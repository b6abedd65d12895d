#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Both requests are one line; the answers too.
constexpr char kTitleRequest[] = "TITLE\n";
constexpr char kWakeRequest[] = "WAKE\n";
constexpr char kWakeDone[] = "DONE\n";
constexpr int kMaxLine = 1024;

QByteArray readLine(QLocalSocket& socket, int timeoutMs) {
    while (!socket.canReadLine() && socket.bytesAvailable() < kMaxLine) {
        if (!socket.waitForReadyRead(timeoutMs))
            return {};
    }
    return socket.readLine(kMaxLine).trimmed();
}
} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent),
      m_serverName(QFileInfo(serverName).isAbsolute() ? serverName : runtimeFolder() + u'/' + serverName) {}

QString SingleInstance::runtimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).absolutePath();
    return QDir::tempPath();
}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::defaultServerName() {
    return QStringLiteral("quorvel-%1").arg(::getuid());
}

bool SingleInstance::isQuorvelTitle(const QString& title) {
    return title.startsWith(QLatin1String("Quorvel v")) || title.indexOf(QLatin1String(" - Quorvel v"), 1) >= 1;
}

void SingleInstance::setTitleProvider(std::function<QString()> provider) {
    m_titleProvider = std::move(provider);
}

bool SingleInstance::isPrimary() const {
    return m_server != nullptr;
}

SingleInstance::Outcome SingleInstance::start(int timeoutMs) {
    return takeName(timeoutMs, true);
}

bool SingleInstance::claim(int timeoutMs) {
    if (m_server)
        return true;
    return takeName(timeoutMs, false) == Outcome::Primary;
}

SingleInstance::Outcome SingleInstance::takeName(int timeoutMs, bool wakeRunningCopy) {
    // Two starts at the same moment take turns, so only one of them can find
    // the name free and take it.
    QLockFile guard(m_serverName + QStringLiteral(".lock"));
    guard.setStaleLockTime(0);
    if (!guard.tryLock(timeoutMs)) {
        // Without the lock a running copy may still be there to wake.
        return wakeRunningCopy && handOver(timeoutMs) ? Outcome::HandedOver : Outcome::Secondary;
    }

    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(timeoutMs)) {
        const bool ours = isOwnedByUs(probe);
        probe.abort();
        return wakeRunningCopy && ours && handOver(timeoutMs) ? Outcome::HandedOver : Outcome::Secondary;
    }
    const QLocalSocket::LocalSocketError error = probe.error();
    if (error == QLocalSocket::ConnectionRefusedError) {
        // A socket file nobody listens on was left by a copy that crashed.
        QLocalServer::removeServer(m_serverName);
    } else if (error != QLocalSocket::ServerNotFoundError) {
        return Outcome::Secondary;
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        delete server;
        return Outcome::Secondary;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveClient);
    return Outcome::Primary;
}

bool SingleInstance::isOwnedByUs(const QLocalSocket& socket) {
    // In a shared temporary folder another user could stand in for us.
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

bool SingleInstance::handOver(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs) || !isOwnedByUs(socket))
        return false;
    socket.write(kTitleRequest);
    socket.flush();
    const QString title = QString::fromUtf8(readLine(socket, timeoutMs));
    if (title.isEmpty() || !isQuorvelTitle(title))
        return false;
    socket.write(kWakeRequest);
    socket.flush();
    // The running copy answers once its window has been brought back.
    readLine(socket, timeoutMs);
    return true;
}

void SingleInstance::serveClient() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray request = socket->readLine(kMaxLine);
                if (request == kTitleRequest) {
                    const QString title = m_titleProvider ? m_titleProvider() : QString();
                    socket->write(title.toUtf8().replace('\n', ' ') + '\n');
                } else if (request == kWakeRequest) {
                    emit wakeUpRequested();
                    socket->write(kWakeDone);
                } else {
                    socket->abort();
                    return;
                }
            }
            if (socket->bytesAvailable() > kMaxLine)
                socket->abort();
        });
    }
}

void SingleInstance::release() {
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}
