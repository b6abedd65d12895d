#pragma once

#include "LocalProgram.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway InspIRCd 3 with the IRCv3 modules, on free loopback ports: one
// plain, one TLS (self-signed certificate for "localhost"; client
// certificates are asked for, so SASL EXTERNAL works) and, with services, a
// server link port on which Anope 2 is linked.
//
// CAP LS 302 on the plain port lists, in this order:
//   account-notify account-tag away-notify batch cap-notify chghost
//   echo-message extended-join extended-monitor inspircd.org/poison
//   inspircd.org/standard-replies invite-notify labeled-response
//   message-tags multi-prefix sasl=EXTERNAL,PLAIN server-time setname
//   sts=port=<tlsPort> userhost-in-names
// where sasl=... appears only while services are linked, and sts only with
// the option: sts=port=N on the plain port, sts=duration=N on the TLS port
// and there only to a client that sent SNI (a connection to "localhost", not
// to an address).
//
// InspIRCd registers a client on its once-a-second timer, so a 001 comes up
// to a second after NICK/USER (or CAP END).
class InspircdFixture {
public:
    struct Options {
        // Anope linked: NickServ (REGISTER, IDENTIFY, CERT, LOGOUT, INFO,
        // SET PASSWORD) and SASL PLAIN and EXTERNAL. start() returns once the
        // services are linked and SASL is offered.
        bool services = false;
        // The NICKSERV and NS commands. Without them a client's NICKSERV gets
        // 421; with them but without services it gets 408.
        bool nickServAlias = true;
        // Strict transport security pointing at the TLS port.
        bool sts = false;
        int stsDurationSeconds = 300;
    };

    InspircdFixture() = default;
    ~InspircdFixture();
    InspircdFixture(const InspircdFixture&) = delete;
    InspircdFixture& operator=(const InspircdFixture&) = delete;

    bool start(const Options& options);
    void stop();
    // The server dies like a crash; its connections drop. Services stay up
    // and try to link again.
    void kill();

    // Registers a NickServ account (no e-mail, no confirmation; the password
    // must be five characters or more and differ from the nick) from a peer
    // of that nick, which quits afterwards.
    bool registerAccount(const QByteArray& nick, const QByteArray& password);
    // Adds the certificate's fingerprint to the account, for SASL EXTERNAL.
    // Anope takes only the fingerprint of the connection that asks, so the
    // peer connects over TLS with that certificate and identifies first.
    bool addCertificate(const QByteArray& account, const QByteArray& password, const QSslCertificate& certificate,
                        const QSslKey& key);

    const QString& errorText() const { return m_errorText; }
    QString log() const;
    QString servicesLog() const { return m_services ? m_services->log() : QString(); }
    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    quint16 linkPort() const { return m_linkPort; }
    const QSslCertificate& certificate() const { return m_certificate; }
    static QByteArray serverName() { return "irc.quorvel.test"; }
    static QByteArray servicesName() { return "services.quorvel.test"; }
    static QByteArray networkName() { return "QuorvelTest"; }
    // An operator that may CHGHOST, CHGIDENT and CHGNAME others (for
    // chghost and setname), with: OPER <operName> <operPassword>.
    static QByteArray operName() { return "tester"; }
    static QByteArray operPassword() { return "operpw"; }

private:
    bool writeFile(const QString& name, const QByteArray& contents);
    bool writeServerConfig(const Options& options);
    bool startServices();
    bool waitForServices();
    bool askNickServ(const QByteArray& nick, const QByteArray& password, bool tls, const QSslCertificate& certificate,
                     const QSslKey& key, const QByteArray& command, const QList<QByteArray>& success);

    QTemporaryDir m_dir;
    std::unique_ptr<LocalProgram> m_program;
    std::unique_ptr<LocalProgram> m_services;
    QString m_errorText;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    quint16 m_linkPort = 0;
    QSslCertificate m_certificate;
};
