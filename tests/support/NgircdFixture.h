#pragma once

#include "LocalProgram.h"

#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway IRC server (ngircd) on free loopback ports, configured in a
// temporary folder. With TLS it also listens on a second port with a
// self-signed certificate for "localhost" made by openssl.
class NgircdFixture {
public:
    struct Options {
        bool tls = false;
        // The server sends a PING at once and registers the client only after
        // the matching PONG.
        bool requireAuthPing = false;
    };

    NgircdFixture() = default;
    ~NgircdFixture();

    bool start(const Options& options);
    void stop();
    // The server dies; its connections drop.
    void kill();

    const QString& errorText() const { return m_errorText; }
    QString log() const { return m_program ? m_program->log() : QString(); }
    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    const QSslCertificate& certificate() const { return m_certificate; }
    static QByteArray serverName() { return "irc.quorvel.test"; }

private:
    bool makeCertificate();

    QTemporaryDir m_dir;
    std::unique_ptr<LocalProgram> m_program;
    QString m_errorText;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    QSslCertificate m_certificate;
};
