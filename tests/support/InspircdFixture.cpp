/*
 * Starts a throwaway InspIRCd, and optionally Anope linked to it, for tests that need a real
 * server. start makes a certificate, takes three distinct loopback ports, fills the config
 * templates below by replacing their @NAME@ tokens, and launches inspircd through LocalProgram.
 * With services it then runs startServices, which writes Anope's own config, launches it and polls
 * until it has synced and SASL is offered. registerAccount and addCertificate both go through
 * askNickServ, which drives a short-lived IrcPeer. Every false return leaves its reason in
 * m_errorText.
 */
#include "InspircdFixture.h"

#include "DaemonCommand.h"
#include "FreePort.h"
#include "IrcPeer.h"
#include "TestCertificate.h"
#include "WaitFor.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

// Bounds the whole wait for Anope to link and offer SASL; each probe inside that wait may spend up
// to 2 s connecting and 2 s more waiting for its reply.
constexpr int kServicesTimeoutMs = 15000;
// Applied separately to connecting, to the 900 after IDENTIFY and to the confirmation, so a single
// askNickServ can take up to three times this.
constexpr int kNickServTimeoutMs = 10000;
// Filled into both InspIRCd's link block (sendpass and recvpass) and Anope's uplink block, so the
// two sides always agree.
const QByteArray kLinkPassword = "quorvel-link";

// Ports asked for one after another may repeat: each is let go before the
// next is asked for.
QList<quint16> distinctFreePorts(int count) {
    // Loops until `count` different ports are held; a port seen before is dropped and another is
    // asked for.
    QList<quint16> ports;
    while (ports.size() < count) {
        const quint16 port = freeLoopbackPort();
        // Zero means no port could be found, and the whole request fails with an empty list rather
        // than a short one.
        if (port == 0)
            return {};
        // Example: answers 40001, 40001, 40002 for count 2 give {40001, 40002}.
        if (!ports.contains(port))
            ports.append(port);
    }
    return ports;
}

// What every test server loads. hidechans, svshold and chgident are there
// for Anope, which refuses an uplink without the first and would lose
// features without the others; sslinfo passes client certificate
// fingerprints on to it.
const char* const kServerConfig =
    R"(<server name="@SERVER@" description="Quorvel test server" network="@NETWORK@" id="0QT">
<admin name="Quorvel tests" nick="tests" email="tests@quorvel.invalid">
<path configdir="@RUN@" datadir="@RUN@" logdir="@RUN@" moduledir="/usr/lib/inspircd/modules">
<pid file="@RUN@/inspircd.pid">
<files motd="@RUN@/inspircd.motd">
<bind address="127.0.0.1" port="@PORT@" type="clients">
<bind address="127.0.0.1" port="@TLSPORT@" type="clients" sslprofile="tests">
<module name="ssl_gnutls">
<sslprofile name="tests" provider="gnutls" certfile="@RUN@/cert.pem" keyfile="@RUN@/key.pem" hash="sha256" requestclientcert="yes">
<module name="sslinfo">
<module name="services_account">
<module name="hidechans">
<module name="svshold">
<module name="chgident">
<module name="chghost">
<module name="chgname">
<module name="cap">
<module name="sasl">
<sasl target="@SERVICES@" requiressl="no">
<module name="ircv3">
<module name="ircv3_accounttag">
<module name="ircv3_batch">
<module name="ircv3_capnotify">
<module name="ircv3_chghost">
<module name="ircv3_ctctags">
<module name="ircv3_echomessage">
<module name="ircv3_invitenotify">
<module name="ircv3_labeledresponse">
<module name="ircv3_msgid">
<module name="ircv3_servertime">
<module name="monitor">
<module name="namesx">
<module name="setname">
<module name="uhnames">
<class name="tests" commands="CHGHOST CHGIDENT CHGNAME KILL" privs="users/auspex" usermodes="*" chanmodes="*">
<type name="Tester" classes="tests">
<oper name="@OPERNAME@" password="@OPERPASSWORD@" host="*@127.0.0.1" type="Tester">
<connect name="main" allow="*" timeout="60" pingfreq="120" hardsendq="1M" softsendq="8192" recvq="8192" threshold="1000" commandrate="1000000" fakelag="off" localmax="1000" globalmax="1000" useident="no" resolvehostnames="no" limit="1000" maxchans="100">
<dns server="127.0.0.1" timeout="1">
<options prefixquit="Quit: " hostintopic="no">
<security hidesplits="no" maxtargets="20">
<performance netbuffersize="10240" somaxconn="128" softlimit="1024" clonesonconnect="no" quietbursts="yes">
<log method="file" type="* -USERINPUT -USEROUTPUT" level="default" target="@RUN@/inspircd.log">
)";

// $2- passes every word after the command on as the NickServ message, so "NS REGISTER pw" becomes
// "PRIVMSG NickServ :REGISTER pw".
const char* const kAliasConfig = R"(<module name="alias">
<alias text="NICKSERV" replace="PRIVMSG NickServ :$2-" requires="NickServ" uline="yes">
<alias text="NS" replace="PRIVMSG NickServ :$2-" requires="NickServ" uline="yes">
)";

// @TLSPORT@ and @STSDURATION@ here are only filled because writeServerConfig appends snippets
// before it replaces tokens.
const char* const kStsConfig = R"(<module name="ircv3_sts">
<sts host="*" port="@TLSPORT@" duration="@STSDURATION@" preload="no">
)";

// The same @LINKPORT@ serves as the server bind and as the link block's port; Anope connects in on
// it.
const char* const kLinkConfig = R"(<module name="spanningtree">
<bind address="127.0.0.1" port="@LINKPORT@" type="servers">
<link name="@SERVICES@" ipaddr="127.0.0.1" port="@LINKPORT@" allowmask="127.0.0.0/8" sendpass="@LINKPASSWORD@" recvpass="@LINKPASSWORD@">
<uline server="@SERVICES@" silent="yes">
)";

// Only what the tests use: NickServ without e-mail, confirmation or
// registration delay, and SASL. killprotect is left out of the defaults so a
// peer may wear a registered nick without being renamed.
const char* const kServicesConfig = R"(uplink
{
	host = "127.0.0.1"
	ipv6 = no
	ssl = no
	port = @LINKPORT@
	password = "@LINKPASSWORD@"
}
serverinfo
{
	name = "@SERVICES@"
	description = "Quorvel test services"
	pid = "@SERVICESRUN@/anope.pid"
	motd = "@SERVICESRUN@/services.motd"
}
module
{
	name = "inspircd3"
	use_server_side_mlock = yes
	use_server_side_topiclock = yes
}
networkinfo
{
	networkname = "@NETWORK@"
	nicklen = 30
	userlen = 10
	hostlen = 64
	chanlen = 32
	modelistsize = 100
	vhost_chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-"
	allow_undotted_vhosts = false
	disallow_start_or_end = ".-"
}
options
{
	casemap = "rfc1459"
	seed = 4242
	strictpasswords = no
	badpasslimit = 0
	badpasstimeout = 1h
	updatetimeout = 5m
	expiretimeout = 30m
	readtimeout = 5s
	warningtimeout = 4h
	timeoutcheck = 3s
	retrywait = 1s
	hideprivilegedcommands = yes
	hideregisteredcommands = yes
}
mail
{
	usemail = no
	sendfrom = "services@quorvel.invalid"
}
module { name = "enc_sha256" }
module { name = "db_flatfile"; database = "anope.db"; fork = no; }
module { name = "help" }
service
{
	nick = "NickServ"
	user = "services"
	host = "@SERVICES@"
	gecos = "Nickname Registration Service"
}
module
{
	name = "nickserv"
	client = "NickServ"
	forceemail = no
	confirmemailchanges = no
	defaults = "ns_secure hide_email hide_mask"
	regdelay = 0s
	expire = 21d
	secureadmins = yes
	modeonid = yes
	hidenetsplitquit = no
	killquick = 20s
	kill = 60s
	enforceruser = "enforcer"
	enforcerhost = "@SERVICES@"
	releasetimeout = 1m
	guestnickprefix = "Guest"
	nonicknameownership = no
	passlen = 32
}
command { service = "NickServ"; name = "HELP"; command = "generic/help"; }
module { name = "ns_cert"; max = 5; }
command { service = "NickServ"; name = "CERT"; command = "nickserv/cert"; }
module { name = "ns_identify"; maxlogins = 10; }
command { service = "NickServ"; name = "IDENTIFY"; command = "nickserv/identify"; }
command { service = "NickServ"; name = "ID"; command = "nickserv/identify"; hide = true; }
module { name = "ns_info" }
command { service = "NickServ"; name = "INFO"; command = "nickserv/info"; }
module { name = "ns_logout" }
command { service = "NickServ"; name = "LOGOUT"; command = "nickserv/logout"; }
module { name = "ns_register"; registration = "none"; resenddelay = 90s; }
command { service = "NickServ"; name = "REGISTER"; command = "nickserv/register"; }
command { service = "NickServ"; name = "CONFIRM"; command = "nickserv/confirm"; }
module { name = "ns_set" }
command { service = "NickServ"; name = "SET"; command = "nickserv/set"; }
command { service = "NickServ"; name = "SET PASSWORD"; command = "nickserv/set/password"; }
module { name = "m_sasl" }
)";

} // namespace

// Stopping here means the daemons never outlive the fixture, even when a test returns early.
InspircdFixture::~InspircdFixture() {
    stop();
}

// Names are relative to the temporary folder. A short write counts as a failure just like a failed
// open.
bool InspircdFixture::writeFile(const QString& name, const QByteArray& contents) {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
        m_errorText = "cannot write " + file.fileName();
        return false;
    }
    return true;
}

// Snippets are chosen first and tokens replaced once over the whole text, so a snippet may use any
// token. Without services m_linkPort is 0, but the link snippet carrying @LINKPORT@ is then left
// out.
bool InspircdFixture::writeServerConfig(const Options& options) {
    QByteArray config = kServerConfig;
    if (options.nickServAlias)
        config += kAliasConfig;
    if (options.sts)
        config += kStsConfig;
    if (options.services)
        config += kLinkConfig;
    config.replace("@SERVER@", serverName())
        .replace("@NETWORK@", networkName())
        .replace("@SERVICES@", servicesName())
        .replace("@RUN@", QFile::encodeName(m_dir.path()))
        .replace("@PORT@", QByteArray::number(m_port))
        .replace("@TLSPORT@", QByteArray::number(m_tlsPort))
        .replace("@LINKPORT@", QByteArray::number(m_linkPort))
        .replace("@LINKPASSWORD@", kLinkPassword)
        .replace("@STSDURATION@", QByteArray::number(options.stsDurationSeconds))
        .replace("@OPERNAME@", operName())
        .replace("@OPERPASSWORD@", operPassword());
    // The motd is written only when the config was, so m_errorText names the first file that
    // failed.
    return writeFile("inspircd.conf", config) && writeFile("inspircd.motd", "Quorvel test server\n");
}

// The order matters: the certificate and ports must exist before the config that names them is
// written, and the server must be listening before Anope tries to link.
bool InspircdFixture::start(const Options& options) {
    if (!m_dir.isValid()) {
        m_errorText = "no temporary folder";
        return false;
    }
    TestCertificate made;
    if (!made.make(m_dir.path())) {
        m_errorText = made.errorText;
        return false;
    }
    m_certificate = made.certificate;

    // Three ports are always taken, even without services, where the third simply goes unused.
    const QList<quint16> ports = distinctFreePorts(3);
    if (ports.isEmpty()) {
        m_errorText = "no free loopback port";
        return false;
    }
    m_port = ports.at(0);
    m_tlsPort = ports.at(1);
    // Zero here tells linkPort() callers that there is no link port.
    m_linkPort = options.services ? ports.at(2) : 0;
    if (!writeServerConfig(options))
        return false;

    // An empty text means the program is installed.
    m_errorText = missingProgram("inspircd", "inspircd");
    if (!m_errorText.isEmpty())
        return false;
    m_program = std::make_unique<LocalProgram>(daemonLauncher());
    QStringList arguments{"--nofork", "--config", m_dir.filePath("inspircd.conf")};
    // It refuses root unless told.
    if (runningAsRoot())
        arguments.append("--runasroot");
    // LocalProgram waits until these ports accept connections. The link port is listed only when
    // the link snippet was written, since only then does the server bind it.
    QList<quint16> listening{m_port, m_tlsPort};
    if (options.services)
        listening.append(m_linkPort);
    if (!m_program->start(daemonArguments("inspircd", arguments, false), listening, m_dir.filePath("inspircd.out"))) {
        m_errorText = m_program->errorText();
        return false;
    }
    // Without services start succeeds here; with them the result depends on Anope linking and
    // offering SASL.
    return !options.services || startServices();
}

// Anope gets its own folder under the temporary one, with its config, motd and database, and is
// started only after InspIRCd is already listening.
bool InspircdFixture::startServices() {
    m_errorText = missingProgram("anope", "anope");
    if (!m_errorText.isEmpty())
        return false;
    const QString run = m_dir.filePath("anope");
    QByteArray config = kServicesConfig;
    config.replace("@SERVICES@", servicesName())
        .replace("@NETWORK@", networkName())
        .replace("@SERVICESRUN@", QFile::encodeName(run))
        .replace("@LINKPORT@", QByteArray::number(m_linkPort))
        .replace("@LINKPASSWORD@", kLinkPassword);
    // Anope run as root only warns, but then sleeps for three seconds, so it
    // runs as nobody in a folder of its own.
    if (!QDir(m_dir.path()).mkpath("anope") || !writeFile("anope/services.conf", config) ||
        !writeFile("anope/services.motd", {}))
        return false;
    // Gives others execute permission on the temporary folder, so an unprivileged user can reach
    // the anope folder inside it.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ExeGroup);
    if (!handOverFolder(run)) {
        m_errorText = "cannot hand " + run + " over to nobody";
        return false;
    }
    m_services = std::make_unique<LocalProgram>(daemonLauncher());
    const QStringList arguments{"--nofork",
                                "--confdir=" + run,
                                "--dbdir=" + run,
                                "--logdir=" + run,
                                "--modulesdir=/usr/lib/anope",
                                "--localedir=/usr/share/anope/locale"};
    // No ports are listed because Anope only connects out; its readiness is judged by
    // waitForServices instead.
    if (!m_services->start(daemonArguments("anope", arguments, true), {}, m_dir.filePath("anope.out"))) {
        m_errorText = m_services->errorText();
        return false;
    }
    return waitForServices();
}

// Polls until the services log shows the sync line and a fresh client sees sasl= in CAP LS, or
// until the timeout.
bool InspircdFixture::waitForServices() {
    // Linked is not enough: SASL is offered once Anope has sent its mechanism
    // list, and NickServ answers once Anope has sent its whole burst.
    const QString synced = QString::fromLatin1(servicesName()) + " (Quorvel test services) is done syncing";
    bool saslOffered = false;
    const bool ready = waitFor(
        [&] {
            // Ends the wait early when Anope has exited; saslOffered is still false then, so the
            // failure is reported together with both logs.
            if (!m_services->isRunning())
                return true;
            if (!servicesLog().contains(synced))
                return false;
            // A new probe is made on each poll. A failed connect just means trying again on the
            // next poll.
            IrcPeer probe("probe");
            if (!probe.open(m_port, 2000))
                return false;
            probe.send("CAP LS 302");
            // Needs both the LS reply and a line carrying " sasl="; a reply without it keeps the
            // poll going.
            saslOffered = probe.waitForLine(" LS ", 2000) && !probe.lineContaining(" sasl=").isEmpty();
            probe.close();
            return saslOffered;
        },
        kServicesTimeoutMs);
    // ready is false on timeout; saslOffered is false when Anope exited or never offered SASL.
    if (!ready || !saslOffered) {
        m_errorText = "Anope did not link to InspIRCd and offer SASL. Its output:\n" + servicesLog() +
                      "\nInspIRCd's log:\n" + log();
        return false;
    }
    return true;
}

// Connects as `nick`, over TLS with the given certificate when `tls` is set, optionally
// identifies, sends `command` to NickServ, and waits for one line that contains every piece of
// `success`.
bool InspircdFixture::askNickServ(const QByteArray& nick, const QByteArray& password, bool tls,
                                  const QSslCertificate& certificate, const QSslKey& key, const QByteArray& command,
                                  const QList<QByteArray>& success) {
    IrcPeer peer(nick);
    const bool connected = tls ? peer.connectToTls(m_tlsPort, certificate, key, kNickServTimeoutMs)
                               : peer.connectTo(m_port, kNickServTimeoutMs);
    if (!connected) {
        m_errorText = "a peer could not connect to InspIRCd as " + QString::fromUtf8(nick);
        return false;
    }
    // An empty password skips IDENTIFY; registerAccount passes none because the account does not
    // exist yet.
    if (!password.isEmpty()) {
        peer.send("PRIVMSG NickServ :IDENTIFY " + nick + " " + password);
        // The wait is for 900 addressed to this nick, the numeric that reports a login.
        if (!peer.waitForLine(" 900 " + nick, kNickServTimeoutMs)) {
            m_errorText = "NickServ did not accept the password of " + QString::fromUtf8(nick);
            return false;
        }
    }
    // Only lines after this point are searched, so IDENTIFY's replies cannot be taken for the
    // command's answer.
    const qsizetype from = peer.lines().size();
    peer.send("PRIVMSG NickServ :" + command);
    // Anope sets names and fingerprints in bold, so the answer is matched in
    // pieces around them.
    const bool done = waitFor(
        [&] {
            // All the pieces must appear on the same line; pieces spread over different lines do
            // not count.
            for (qsizetype i = from; i < peer.lines().size(); ++i) {
                const QByteArray& line = peer.lines().at(i);
                if (std::all_of(success.begin(), success.end(),
                                [&](const QByteArray& part) { return line.contains(part); }))
                    return true;
            }
            return false;
        },
        kNickServTimeoutMs);
    // On failure the error lists everything NickServ sent after the command, to show what it
    // answered.
    if (!done) {
        m_errorText = "NickServ did not confirm \"" + QString::fromUtf8(command) + "\". It said:";
        for (qsizetype i = from; i < peer.lines().size(); ++i)
            m_errorText += "\n" + QString::fromUtf8(peer.lines().at(i));
    }
    // QUIT is sent whether or not the command succeeded, so the peer leaves either way.
    peer.send("QUIT");
    return done;
}

// The success pieces sit on either side of the bolded nick, for example "NOTICE alice :Nickname "
// and " registered.".
bool InspircdFixture::registerAccount(const QByteArray& nick, const QByteArray& password) {
    return askNickServ(nick, {}, false, QSslCertificate(), QSslKey(), "REGISTER " + password,
                       {"NOTICE " + nick + " :Nickname ", " registered."});
}

bool InspircdFixture::addCertificate(const QByteArray& account, const QByteArray& password,
                                     const QSslCertificate& certificate, const QSslKey& key) {
    // Success is a line holding the certificate's SHA-256 fingerprint as hex together with " added
    // to ".
    return askNickServ(account, password, true, certificate, key, "CERT ADD",
                       {certificate.digest(QCryptographicHash::Sha256).toHex(), " added to "});
}

void InspircdFixture::stop() {
    // Services first, or they would keep trying to link again.
    if (m_services)
        m_services->stop();
    if (m_program)
        m_program->stop();
}

// Only the server is killed; Anope keeps running and tries to link again, as the header says.
void InspircdFixture::kill() {
    if (m_program)
        m_program->kill();
}

// The captured program output comes first, then inspircd.log when it can be read; an unreadable
// log file adds nothing.
QString InspircdFixture::log() const {
    QString text = m_program ? m_program->log() : QString();
    QFile file(m_dir.filePath("inspircd.log"));
    if (file.open(QIODevice::ReadOnly))
        text += QString::fromLocal8Bit(file.readAll());
    return text;
}
