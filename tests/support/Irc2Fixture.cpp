#include "Irc2Fixture.h"

#include "DaemonCommand.h"
#include "FreePort.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRandomGenerator>

namespace {

// M: the server and its SID; A: admin lines and the network name; Y: the one
// connection class (PING after 90 s); I: who may connect; P: the port.
const char* const kConfig = "M%@SERVER@%%Quorvel test server%%000A\n"
                            "A%Quorvel tests%irc2%tests@quorvel.invalid%%@NETWORK@\n"
                            "Y%1%90%%100%512000%100.100%100.100\n"
                            "I%127.0.0.1%%127.0.0.1%0%1\n"
                            "I%*%%%0%1\n"
                            "P%127.0.0.1%%%@PORT@%\n";

// The folders irc2 has compiled in, and the resolv.conf naming the resolver
// stub. The folders are made empty when missing (a machine without the
// package has none), since a bind mount needs a place to land; only the
// namespace sees what is bound there.
const char* const kLaunch = "set -e\n"
                            "mkdir -p /etc/ircd /var/run/ircd /var/log/ircd\n"
                            "mount --bind \"$1/etc\" /etc/ircd\n"
                            "mount --bind \"$1/run\" /var/run/ircd\n"
                            "mount --bind \"$1/log\" /var/log/ircd\n"
                            "mount --bind \"$1/resolv.conf\" /etc/resolv.conf\n"
                            // -t: stay in the foreground; -s: no iauth, whose
                            // ident checks would only slow connections.
                            "exec \"$2\" -t -s\n";

} // namespace

Irc2Fixture::~Irc2Fixture() {
    stop();
}

QString Irc2Fixture::whyItCannotRun() {
    if (!runningAsRoot())
        return "irc2 reads only /etc/ircd/ircd.conf; replacing it in a private mount namespace needs root";
    if (const QString missing = missingProgram("unshare", "util-linux"); !missing.isEmpty())
        return missing;
    const QString unshare = LocalProgram::findProgram("unshare");
    QProcess probe;
    probe.start(unshare, {"-m", "--propagation", "private", "true"});
    if (!probe.waitForFinished(5000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return "irc2 needs a private mount namespace, which this machine does not allow: " +
               QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    return {};
}

bool Irc2Fixture::startResolver() {
    // A loopback address of its own, so fixtures running side by side each
    // have port 53 there.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QHostAddress address(quint32((127u << 24) | QRandomGenerator::global()->bounded(1u << 16, 1u << 24)));
        if (m_resolver.bind(address, 53)) {
            QObject::connect(&m_resolver, &QUdpSocket::readyRead, &m_resolver, [this] { answerQueries(); });
            return writeFile("resolv.conf", "nameserver " + address.toString().toLatin1() + "\n");
        }
    }
    m_errorText = "no loopback address for irc2's resolver stub: " + m_resolver.errorString();
    return false;
}

void Irc2Fixture::answerQueries() {
    while (m_resolver.hasPendingDatagrams()) {
        const QNetworkDatagram query = m_resolver.receiveDatagram();
        QByteArray answer = query.data();
        if (answer.size() < 12)
            continue;
        // The question comes back as a response (opcode and recursion wish
        // kept) with recursion available, NXDOMAIN and no records.
        answer[2] = char(0x80 | (answer.at(2) & 0x79));
        answer[3] = char(0x83);
        answer.replace(6, 6, QByteArray(6, '\0'));
        m_resolver.writeDatagram(answer, query.senderAddress(), query.senderPort());
    }
}

bool Irc2Fixture::writeFile(const QString& name, const QByteArray& contents) {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
        m_errorText = "cannot write " + file.fileName();
        return false;
    }
    return true;
}

bool Irc2Fixture::start() {
    m_errorText = whyItCannotRun();
    if (!m_errorText.isEmpty())
        return false;
    if (!m_dir.isValid()) {
        m_errorText = "no temporary folder";
        return false;
    }
    const QString ircd = installFolder() + "/usr/sbin/ircd";
    if (!QFile::exists(ircd)) {
        m_errorText = "irc2 is not unpacked in " + installFolder() + "; scripts/install-deps.sh --tests unpacks it";
        return false;
    }
    if (!startResolver())
        return false;
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        m_errorText = "no free loopback port";
        return false;
    }
    QByteArray config = kConfig;
    config.replace("@SERVER@", serverName())
        .replace("@NETWORK@", networkName())
        .replace("@PORT@", QByteArray::number(m_port));
    // irc2 runs its configuration through m4 with its own macro file first.
    QFile macros(installFolder() + "/etc/ircd/ircd.m4");
    if (!QDir(m_dir.path()).mkpath("etc") || !QDir(m_dir.path()).mkpath("run") || !QDir(m_dir.path()).mkpath("log") ||
        !macros.open(QIODevice::ReadOnly) || !writeFile("etc/ircd.m4", macros.readAll()) ||
        !writeFile("etc/ircd.conf", config) || !writeFile("etc/ircd.motd", "Quorvel test server\n") ||
        !writeFile("launch.sh", kLaunch)) {
        if (m_errorText.isEmpty())
            m_errorText = "cannot copy " + macros.fileName() + " into " + m_dir.path();
        return false;
    }
    // setpriv, unshare and the shell each run the next in place of
    // themselves, so the process LocalProgram stops is ircd, and the
    // namespace with its mounts goes with it.
    m_program = std::make_unique<LocalProgram>(daemonLauncher());
    const QStringList arguments{"-m", "--propagation", "private", "sh", m_dir.filePath("launch.sh"), m_dir.path(),
                                ircd};
    if (!m_program->start(daemonArguments("unshare", arguments, false), {m_port}, m_dir.filePath("ircd.out"))) {
        m_errorText = m_program->errorText();
        return false;
    }
    return true;
}

void Irc2Fixture::stop() {
    // irc2 takes more than a second to act on SIGTERM and keeps nothing worth
    // saving, so it is not asked.
    if (m_program)
        m_program->kill();
    m_resolver.close();
}
