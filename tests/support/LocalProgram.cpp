/*
 * Runs an outside program for a test: found by name, started with its output merged into a log
 * file, and counted as up only once every given port accepts a loopback connection. stop asks it
 * to end and kills it after three seconds. The destructor calls stop, so the program is stopped
 * when its LocalProgram goes.
 */
#include "LocalProgram.h"

#include "WaitFor.h"

#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpSocket>

LocalProgram::LocalProgram(QString name) : m_name(std::move(name)) {}

LocalProgram::~LocalProgram() {
    stop();
}

QString LocalProgram::findProgram(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    // Falls back to the sbin folders, which are often not on a normal user's PATH.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/local/sbin", "/sbin", "/usr/local/bin"});
    return path;
}

namespace {

bool accepts(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    const bool ok = probe.waitForConnected(200);
    // abort drops the probe at once, without a graceful close.
    probe.abort();
    return ok;
}

} // namespace

bool LocalProgram::start(const QStringList& arguments, const QList<quint16>& ports, const QString& logFile) {
    const QString path = findProgram(m_name);
    if (path.isEmpty()) {
        m_errorText =
            QStringLiteral("the program \"%1\" is not installed (Debian package %1); the network tests need it")
                .arg(m_name);
        return false;
    }
    m_logFile = logFile;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(logFile);
    m_process.start(path, arguments);
    if (!m_process.waitForStarted(5000)) {
        m_errorText = QStringLiteral("%1 did not start: %2").arg(m_name, m_process.errorString());
        return false;
    }
    const bool ready = waitFor(
        [&] {
            // A program that exits ends the wait at once instead of after 15 s; the check below
            // then reports it.
            if (m_process.state() != QProcess::Running)
                return true;
            for (const quint16 port : ports) {
                if (!accepts(port))
                    return false;
            }
            return true;
        },
        15000);
    if (!ready || m_process.state() != QProcess::Running) {
        m_errorText = QStringLiteral("%1 did not come up on its ports. Its output:\n%2").arg(m_name, log());
        // Stops a program that runs but never opened its ports.
        stop();
        return false;
    }
    return true;
}

void LocalProgram::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void LocalProgram::kill() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(3000);
}

bool LocalProgram::isRunning() const {
    return m_process.state() == QProcess::Running;
}

QString LocalProgram::log() const {
    QFile file(m_logFile);
    // Empty before start or when the file cannot be read.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}
