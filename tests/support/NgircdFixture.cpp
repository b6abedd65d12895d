/*
 * Writes an ngircd configuration into a temporary folder, with a self-signed certificate and a
 * second listening port when TLS is asked for. It then runs ngircd through LocalProgram until
 * every port accepts. The folder and files are made readable to group and others before the start,
 * and stop, kill and the destructor all act on the one program.
 */
#include "NgircdFixture.h"

#include "FreePort.h"
#include "TestCertificate.h"

#include <QFile>

NgircdFixture::~NgircdFixture() {
    stop();
}

bool NgircdFixture::makeCertificate() {
    TestCertificate made;
    // Writes cert.pem and key.pem into the folder, the names the [SSL] section below points at.
    if (!made.make(m_dir.path())) {
        m_errorText = made.errorText;
        return false;
    }
    m_certificate = made.certificate;
    return true;
}

bool NgircdFixture::start(const Options& options) {
    // QTemporaryDir is invalid when the folder could not be made.
    if (!m_dir.isValid()) {
        m_errorText = "no temporary folder";
        return false;
    }
    // Started as root, ngircd drops to "nobody", which must still reach the
    // files it may re-read.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther |
                                            QFile::ReadGroup | QFile::ExeGroup);
    if (options.tls && !makeCertificate())
        return false;

    m_port = freeLoopbackPort();
    m_tlsPort = 0;
    // Each free port is let go before the next is asked for, so the same one
    // may come back; on one port ngircd would serve only one of the two.
    if (options.tls) {
        // When m_port is 0 the loop runs once, so a lack of free ports cannot make it spin
        // forever.
        do
            m_tlsPort = freeLoopbackPort();
        while (m_tlsPort == m_port && m_port != 0);
    }
    QByteArray config;
    config += "[Global]\n"
              "Name = " +
              serverName() +
              "\n"
              "Info = Quorvel test server\n"
              "AdminInfo1 = Quorvel tests\n"
              "AdminInfo2 = loopback only\n"
              "AdminEMail = tests@quorvel.invalid\n"
              "Listen = 127.0.0.1\n"
              "Ports = " +
              QByteArray::number(m_port) +
              "\n"
              "MotdPhrase = Quorvel test server\n"
              "[Limits]\n"
              "MaxConnectionsIP = 0\n"
              "[Options]\n"
              // Lookups of the client would only slow every registration down.
              "DNS = no\n"
              "Ident = no\n"
              "PAM = no\n"
              "RequireAuthPing = " +
              QByteArray(options.requireAuthPing ? "yes" : "no") + "\n";
    if (options.tls) {
        config += "[SSL]\n"
                  "CertFile = " +
                  m_dir.filePath("cert.pem").toLocal8Bit() +
                  "\n"
                  "KeyFile = " +
                  m_dir.filePath("key.pem").toLocal8Bit() +
                  "\n"
                  "Ports = " +
                  QByteArray::number(m_tlsPort) + "\n";
    }
    const QString configPath = m_dir.filePath("ngircd.conf");
    QFile file(configPath);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        m_errorText = "cannot write " + configPath;
        return false;
    }
    file.close();
    // Without TLS, key.pem and cert.pem do not exist; the ignored result of setPermissions lets
    // that pass.
    for (const QString& name : {QStringLiteral("ngircd.conf"), QStringLiteral("key.pem"), QStringLiteral("cert.pem")})
        QFile::setPermissions(m_dir.filePath(name),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);

    m_program = std::make_unique<LocalProgram>("ngircd");
    QList<quint16> ports{m_port};
    if (options.tls)
        ports.append(m_tlsPort);
    // -n keeps ngircd in the foreground, so the process stays Running for LocalProgram's checks.
    if (!m_program->start({"-n", "-f", configPath}, ports, m_dir.filePath("ngircd.log"))) {
        m_errorText = m_program->errorText();
        return false;
    }
    return true;
}

void NgircdFixture::stop() {
    if (m_program)
        m_program->stop();
}

// Unlike stop, kills without asking the program to end first.
void NgircdFixture::kill() {
    if (m_program)
        m_program->kill();
}
