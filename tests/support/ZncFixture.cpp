#include "ZncFixture.h"

#include "DaemonCommand.h"
#include "FreePort.h"
#include "WaitFor.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

constexpr int kJoinTimeoutMs = 15000;

// ConnectDelay and ServerThrottle would hold the first connection upstream
// back by seconds.
const char* const kConfig = R"(Version = 1.8.2
ConnectDelay = 0
ServerThrottle = 0
MaxBufferSize = 500
<Listener tests>
	Port = @PORT@
	IPv4 = true
	IPv6 = false
	SSL = false
	Host = 127.0.0.1
	AllowIRC = true
	AllowWeb = false
</Listener>
<User @USER@>
	<Pass password>
		Method = plain
		Hash = @PASSWORD@
	</Pass>
	Admin = true
	Nick = @NICK@
	AltNick = @NICK@_
	Ident = @NICK@
	RealName = Quorvel test bouncer
	ChanBufferSize = 100
	QueryBufferSize = 100
	AutoClearChanBuffer = false
	AutoClearQueryBuffer = false
	MultiClients = true
	<Network @NETWORK@>
		Server = 127.0.0.1 @UPSTREAM@
		<Chan @CHANNEL@>
		</Chan>
	</Network>
</User>
)";

// The upstream server. ngircd meters a new client's commands, which would
// hold ZNC's JOIN (sent right after its registration) back by about five
// seconds; MaxPenaltyTime = 0 turns that off.
const char* const kUpstreamConfig = R"([Global]
Name = irc.quorvel.test
Info = Quorvel test server
AdminInfo1 = Quorvel tests
AdminInfo2 = loopback only
AdminEMail = tests@quorvel.invalid
Listen = 127.0.0.1
Ports = @UPSTREAM@
MotdPhrase = Quorvel test server
[Limits]
MaxConnectionsIP = 0
MaxPenaltyTime = 0
[Options]
DNS = no
Ident = no
PAM = no
)";

bool writeFile(const QString& path, const QByteArray& contents, QString& errorText) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
        errorText = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

ZncFixture::~ZncFixture() {
    stop();
}

bool ZncFixture::writeConfig() {
    QByteArray config = kConfig;
    config.replace("@PORT@", QByteArray::number(m_port))
        .replace("@UPSTREAM@", QByteArray::number(m_upstreamPort))
        .replace("@USER@", user())
        .replace("@PASSWORD@", password())
        .replace("@NICK@", nick())
        .replace("@NETWORK@", network())
        .replace("@CHANNEL@", channel());
    if (!QDir(m_dir.path()).mkpath("znc/configs")) {
        m_errorText = "cannot make " + m_dir.filePath("znc/configs");
        return false;
    }
    return writeFile(m_dir.filePath("znc/configs/znc.conf"), config, m_errorText);
}

bool ZncFixture::startUpstream() {
    QByteArray config = kUpstreamConfig;
    config.replace("@UPSTREAM@", QByteArray::number(m_upstreamPort));
    const QString folder = m_dir.filePath("ngircd");
    if (!QDir(m_dir.path()).mkpath("ngircd") || !writeFile(folder + "/ngircd.conf", config, m_errorText))
        return false;
    if (!handOverFolder(folder)) {
        m_errorText = "cannot hand " + folder + " over to nobody";
        return false;
    }
    m_errorText = missingProgram("ngircd", "ngircd");
    if (!m_errorText.isEmpty())
        return false;
    m_upstream = std::make_unique<LocalProgram>(daemonLauncher());
    if (!m_upstream->start(daemonArguments("ngircd", {"-n", "-f", folder + "/ngircd.conf"}, true), {m_upstreamPort},
                           m_dir.filePath("ngircd.out"))) {
        m_errorText = "the upstream ngircd did not start: " + m_upstream->errorText();
        return false;
    }
    return true;
}

bool ZncFixture::start(const Options& options) {
    if (!m_dir.isValid()) {
        m_errorText = "no temporary folder";
        return false;
    }
    m_errorText = missingProgram("znc", "znc");
    if (!m_errorText.isEmpty())
        return false;
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ExeGroup);
    m_upstreamPort = options.upstreamPort;
    if (m_upstreamPort == 0) {
        m_upstreamPort = freeLoopbackPort();
        if (m_upstreamPort == 0 || !startUpstream()) {
            if (m_errorText.isEmpty())
                m_errorText = "no free loopback port";
            return false;
        }
    }
    do
        m_port = freeLoopbackPort();
    while (m_port == m_upstreamPort && m_port != 0);
    if (m_port == 0) {
        m_errorText = "no free loopback port";
        return false;
    }
    if (!writeConfig())
        return false;
    // Run as root, ZNC waits thirty seconds after its warning; as nobody it
    // needs its data folder to itself. --debug writes every line it passes
    // on to its output, which log() returns.
    const QString data = m_dir.filePath("znc");
    if (!handOverFolder(data)) {
        m_errorText = "cannot hand " + data + " over to nobody";
        return false;
    }
    m_program = std::make_unique<LocalProgram>(daemonLauncher());
    if (!m_program->start(daemonArguments("znc", {"--foreground", "--debug", "--datadir", data}, true), {m_port},
                          m_dir.filePath("znc.out"))) {
        m_errorText = m_program->errorText();
        return false;
    }
    return waitUntilJoined();
}

bool ZncFixture::waitUntilJoined() {
    // Read from ZNC's own trace of its upstream traffic: a watcher asking the
    // server would slow ngircd's answers to ZNC, which it meters per client,
    // and a client attached to ZNC would change what it replays later.
    const QString fromServer = "IRC -> ZNC [:" + QString::fromUtf8(nick()) + "!";
    const QString channelName = QString::fromUtf8(channel());
    const bool joined = waitFor(
        [&] {
            if (!m_program->isRunning())
                return true;
            const QStringList lines = log().split('\n');
            return std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.contains(fromServer) && line.contains(" JOIN ") && line.contains(channelName);
            });
        },
        kJoinTimeoutMs);
    if (!joined || !m_program->isRunning()) {
        m_errorText = "ZNC did not join " + channelName + " upstream. Its output:\n" + log();
        return false;
    }
    return true;
}

void ZncFixture::stop() {
    if (m_program)
        m_program->stop();
    if (m_upstream)
        m_upstream->stop();
}

QString ZncFixture::log() const {
    return m_program ? m_program->log() : QString();
}
