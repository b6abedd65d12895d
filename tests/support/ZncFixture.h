#pragma once

#include "LocalProgram.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway ZNC 1.8 bouncer on a free loopback port, in front of a private
// ngircd (or a given upstream server). One user with one network, already
// connected upstream and sitting in channel() when start() returns. Clients
// log in with PASS loginPassword() ("user/network:password"; "user:password"
// works too, the user has one network).
//
// The private ngircd is started here rather than by NgircdFixture because it
// must not meter new clients' commands: ZNC sends its JOIN right after
// registering, and ngircd would hold it back by some five seconds (and a
// test peer's first lines by about one).
//
// Channel and query buffers are kept after a client has seen them, so every
// attach replays everything heard so far. What ZNC 1.8 sends (with the
// private ngircd upstream):
//   - CAP LS 302 offers: batch cap-notify echo-message multi-prefix
//     server-time userhost-in-names znc.in/batch znc.in/self-message
//     znc.in/server-time-iso
//   - on attach, the upstream's 001 addressed to the nick the client sent,
//     then ":<that nick>!~zbuf@127.0.0.1 NICK :zbuf", the rest of the
//     upstream's registration burst, JOIN and NAMES of #zchan, then the
//     buffers, a channel's before the queries.
//   - with server-time and batch:
//       @time=<now> :znc.in BATCH +<id> znc.in/playback #zchan
//       @batch=<id>;time=<received> :sender!~u@127.0.0.1 PRIVMSG #zchan :text
//       @time=<now> :znc.in BATCH -<id>
//     and such a batch per query, with the other nick as its target. The id
//     is the same for the same target on every attach. The replayed
//     registration burst carries the time ZNC got it, the NICK, JOIN and
//     NAMES the time of the attach.
//   - with server-time alone: the same lines with time tags, no BATCH lines.
//   - without server-time the text gets a "[HH:MM:SS] " prefix and a
//     channel's lines sit between ":***!znc@znc.in PRIVMSG #zchan :Buffer
//     Playback..." and "... :Playback Complete." (a query's lines have no
//     such markers); with batch alone the BATCH lines come too, the opening
//     marker before BATCH +, the closing one inside.
class ZncFixture {
public:
    struct Options {
        // An IRC server already running on loopback; 0 starts a private ngircd.
        quint16 upstreamPort = 0;
    };

    ZncFixture() = default;
    ~ZncFixture();
    ZncFixture(const ZncFixture&) = delete;
    ZncFixture& operator=(const ZncFixture&) = delete;

    bool start(const Options& options);
    void stop();

    const QString& errorText() const { return m_errorText; }
    QString log() const;
    quint16 port() const { return m_port; }
    quint16 upstreamPort() const { return m_upstreamPort; }
    // The private ngircd's output; empty with a given upstream.
    QString upstreamLog() const { return m_upstream ? m_upstream->log() : QString(); }

    static QByteArray user() { return "quser"; }
    static QByteArray password() { return "zpass"; }
    static QByteArray network() { return "upstream"; }
    static QByteArray loginPassword() { return user() + "/" + network() + ":" + password(); }
    // The nick ZNC wears upstream, and the channel it keeps joined.
    static QByteArray nick() { return "zbuf"; }
    static QByteArray channel() { return "#zchan"; }

private:
    bool writeConfig();
    bool startUpstream();
    bool waitUntilJoined();

    QTemporaryDir m_dir;
    std::unique_ptr<LocalProgram> m_upstream;
    std::unique_ptr<LocalProgram> m_program;
    QString m_errorText;
    quint16 m_port = 0;
    quint16 m_upstreamPort = 0;
};
