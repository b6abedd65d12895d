#pragma once

#include "LocalProgram.h"

#include <QString>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <memory>

// A throwaway ircd-irc2 2.11 on a free loopback port, run from the copy that
// scripts/install-deps.sh --tests unpacks (the package conflicts with
// ngircd's). It reads only /etc/ircd/ircd.conf and keeps its pid and log
// files in /var/run/ircd and /var/log/ircd, so it runs in a private mount
// namespace where the temporary folder's copies are bound over those three
// folders: that takes root.
//
// Its registration burst: "020 * :Please wait while we process your
// connection." before 001, then 002-004, two 005 (RFC2812, PREFIX=(ov)@+,
// CHANTYPES=#&!+, ... CASEMAPPING=ascii NETWORK=...), "042 <nick> <uid>
// :your unique ID", the LUSERS numerics, the MOTD, and a NOTICE "Server is
// currently in split-mode." Alone it stays in split mode: whoever creates a
// '#' channel gets no operator status; on a '&' channel they do.
//
// irc2 looks every client's address up with its own resolver and waits up
// to half a minute for an answer, so the namespace also gets its own
// resolv.conf naming a stub in this process that says "no such name" at
// once; the test must keep the event loop running while it waits (waitFor
// and IrcPeer do). Even so 001 comes about a second after NICK/USER.
class Irc2Fixture {
public:
    Irc2Fixture() = default;
    ~Irc2Fixture();
    Irc2Fixture(const Irc2Fixture&) = delete;
    Irc2Fixture& operator=(const Irc2Fixture&) = delete;

    // Why irc2 cannot run here (not root, no unshare, no mount namespace), or
    // empty when it can. Tests skip on this; a missing unpacked copy is not a
    // reason, it fails start().
    static QString whyItCannotRun();
    static QString installFolder() { return QStringLiteral("/var/cache/quorvel-tests/ircd-irc2"); }

    bool start();
    void stop();

    const QString& errorText() const { return m_errorText; }
    QString log() const { return m_program ? m_program->log() : QString(); }
    quint16 port() const { return m_port; }
    static QByteArray serverName() { return "irc2.quorvel.test"; }
    static QByteArray networkName() { return "QuorvelTest"; }

private:
    bool writeFile(const QString& name, const QByteArray& contents);
    bool startResolver();
    void answerQueries();

    QTemporaryDir m_dir;
    std::unique_ptr<LocalProgram> m_program;
    QUdpSocket m_resolver;
    QString m_errorText;
    quint16 m_port = 0;
};
