#pragma once

#include "config/Settings.h"
#include "irc/FloodGate.h"
#include "irc/LineReader.h"
#include "irc/ServerSupport.h"
#include "irc/Socks5Handshake.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class QSslSocket;

// The one connection to the IRC server: directly, through a SOCKS5 proxy,
// with or without TLS. Everything runs on the main thread, driven by socket
// events; no call blocks. Received lines go, in order and one at a time, to
// the line handler; every protocol line goes out through SendLine().
//
// The connection reads the settings it is given at each attempt, so changes
// made between attempts apply to the next one.
class IrcConnection : public QObject {
    Q_OBJECT
public:
    enum class ReaderPriority { Lower, Lowest };
    // Failures show in the ">400-Code" colour, successes in "200-299-Code".
    enum class MessageKind { Failure, Success };
    Q_ENUM(ReaderPriority)
    Q_ENUM(MessageKind)

    // Texts a language file may replace (status bar texts keep their blank).
    struct Texts {
        QByteArray connecting = " Connecting...";
        QByteArray disconnected = " Disconnected";
        QByteArray connectCaption = "Connect";
        QByteArray disconnectCaption = "Disconnect";
        QByteArray disconnectedNotice = "***DISCONNECTED***";
    };

    static constexpr int kConnectTimeoutMs = 15000;
    static constexpr int kQuitWaitMs = 3000;
    // The longest line written, without its CR LF.
    static constexpr qsizetype kMaxLineBytes = 510;
    // TCP keep-alive: probes after a minute of silence, given up after four
    // unanswered ones 15 s apart.
    static constexpr int kKeepAliveIdleSeconds = 60;
    static constexpr int kKeepAliveIntervalSeconds = 15;
    static constexpr int kKeepAliveProbes = 4;
    // Sound event numbers.
    static constexpr int kConnectSoundEvent = 16;
    static constexpr int kDisconnectSoundEvent = 17;

    explicit IrcConnection(const Settings& settings, QObject* parent = nullptr);
    ~IrcConnection() override;

    // The Connect/Disconnect command: ends the connection (or the attempt
    // under way) as the user's choice, otherwise starts an attempt. Cancelling
    // a reconnect countdown first is the caller's business.
    void connectOrDisconnect();
    // Closes the socket, if any, and always runs the disconnection handling.
    void closeConnection();
    // With quitting set and the session open, waits up to three seconds for
    // the server's answer to QUIT (discarding it), then closes; otherwise
    // closes at once. Returns at once either way: the wait is a state of the
    // connection, and quitFinished() tells when it is over. Asked again during
    // the wait, it does nothing more.
    void QuitDisconnect();
    bool isQuitWaiting() const { return m_quitWaiting; }
    // Writes one protocol line followed by CR LF, unconverted. The line is cut
    // at its first CR, LF or NUL, and after 510 bytes. False when nothing could be written: no
    // session is open yet (also while a proxy or TLS handshake runs), or the
    // write failed, which closes the connection and runs the disconnection
    // handling on the next turn of the event loop. A server that leaves more
    // than a mebibyte unread counts as a failed write.
    //
    // With `FloodProtection` on, lines beyond the flood budget wait in one
    // queue and go in order as the budget refills; PONG and QUIT never wait.
    // A queued line counts as written.
    bool SendLine(const QByteArray& line);
    // A reply the program makes on its own (CTCP answers). Sent only while
    // nothing waits in the queue and the reply budget allows; otherwise
    // dropped, never queued. True when it was written.
    bool sendAutomaticReply(const QByteArray& line);
    int queuedLineCount() const { return int(m_queue.size()); }
    // Sends what the flood budget now allows; the queue timer calls it.
    void drainQueue();
    // Milliseconds of a monotonic clock, for the flood budget.
    void setFloodClock(std::function<qint64()> clock) { m_floodClock = std::move(clock); }
    // The bytes SendLine() puts on the wire for `line` (already converted).
    static QByteArray wireLine(const QByteArray& line);
    // Turns the program's text into the wire's character set; every line
    // written passes it, whoever sent it. None: lines go as they are.
    void setWireEncoder(std::function<QByteArray(const QByteArray&)> encode) { m_encode = std::move(encode); }

    // Tags to put in front of a line about to be written (its wire form
    // without CR LF is given); none: lines go without tags.
    void setOutgoingTags(std::function<QByteArray(QByteArrayView)> tags) { m_outgoingTags = std::move(tags); }
    // Every session starts with "CAP LS 302" ahead of NICK and USER.
    void setNegotiateCapabilities(bool on) { m_negotiateCapabilities = on; }
    // The TLS port a remembered policy (STS) names for a host; such an
    // attempt always goes over TLS, with the certificate checked.
    void setSecurePortLookup(std::function<std::optional<quint16>(const QByteArray&)> lookup) {
        m_securePortLookup = std::move(lookup);
    }
    // The server asked to be reached over TLS only: ends this session at the
    // next turn of the event loop and starts a TLS one on `port`.
    void reconnectSecurely(quint16 port);
    // The session runs over TLS, and the port it reached the server on.
    bool isTls() const { return m_useTls && m_sessionOpen; }
    quint16 serverPort() const { return m_socksNegotiating || m_settings.enableSocks ? m_serverPort : m_targetPort; }
    const QByteArray& serverHost() const { return m_serverHost; }

    void setLineHandler(LineReader::LineHandler handler) { m_reader.setLineHandler(std::move(handler)); }
    void setTexts(const Texts& texts) { m_texts = texts; }
    // The two ends of the connection; null while there is none.
    QHostAddress localAddress() const;
    QHostAddress peerAddress() const;
    const Texts& texts() const { return m_texts; }
    // The TLS configuration every attempt starts from (trusted authorities,
    // protocols); peer verification is set by the settings. Without one the
    // system's is read at the first TLS attempt.
    void setSslConfiguration(const QSslConfiguration& configuration) { m_sslConfiguration = configuration; }
    void setConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }

    bool isConnected() const { return m_connected; }
    bool isConnecting() const { return m_connecting; }
    bool isSocksNegotiating() const { return m_socksNegotiating; }
    // Registration lines are out; SendLine() writes.
    bool isSessionOpen() const { return m_sessionOpen; }
    // False once the server has closed the connection (or there is none).
    bool isSocketAlive() const;
    bool isQuitRequested() const { return m_quitRequested; }
    void setQuitRequested(bool on) { m_quitRequested = on; }
    bool isQuitting() const { return m_quitting; }
    void setQuitting(bool on) { m_quitting = on; }
    bool isRegistrationPending() const { return m_registrationPending; }
    void setRegistrationPending(bool on) { m_registrationPending = on; }
    ReaderPriority readerPriority() const { return m_readerPriority; }
    void setReaderPriority(ReaderPriority priority);
    // What the server announced in 005; forgotten at disconnection.
    ServerSupport& serverSupport() { return m_support; }
    const ServerSupport& serverSupport() const { return m_support; }
    // Nine decimal digits, drawn anew at every attempt.
    const QByteArray& pingToken() const { return m_pingToken; }

signals:
    void statusTextChanged(const QByteArray& text);
    void connectCaptionChanged(const QByteArray& caption);
    // The busy-with-background-work cursor on or off.
    void busyChanged(bool busy);
    // One line for the server window, "***" + message + "***", without its
    // colour tag.
    void serverMessage(const QByteArray& text, IrcConnection::MessageKind kind);
    void soundRequested(int event);
    // A connection attempt has begun (a socket is being opened).
    void attemptStarted();
    // The session is open and the registration lines are out.
    void connected();
    // Start of the disconnection handling: close all but the server tab,
    // forget the current target, stop the keep-alive.
    void disconnected();
    // A QuitDisconnect() has closed the connection (after its wait, if any).
    void quitFinished();
    // The connection ended without the user asking and Reconnect is on.
    void reconnectRequested();
    // End of the disconnection handling: close the logs.
    void disconnectionHandled();
    // The user ended the connection with the Disconnect command.
    void userDisconnected();

private:
    void startAttempt();
    void abandonAttempt();
    void openSocket();
    // Puts the client certificate of `SslClientCert` into `configuration`;
    // false when the attempt ended meanwhile.
    bool addClientCertificate(QSslConfiguration& configuration);
    void openSession();
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketConnected();
    void socketReadyRead();
    void socketError(QAbstractSocket::SocketError error);
    void socketClosedByPeer();
    // Reports the failed handshake step; false when that already ended the attempt.
    bool failSocksStep();
    void sslErrors(const QList<QSslError>& errors);
    void negotiate();
    void pullIntoReader();
    void readerFinished();
    void writeFailed();
    bool writeNow(const QByteArray& line);
    qint64 floodNow() const;
    void dropSocket();
    void handleDisconnection();
    // The server answered or closed after QUIT, or its three seconds are up.
    void endQuitWait();
    void finishQuit();
    void setBusy(bool busy);
    void enableKeepAlive();
    void printMessage(const QByteArray& message, MessageKind kind);
    QByteArray activeServerEntry() const;

    const Settings& m_settings;
    Texts m_texts;
    // Empty until a test sets one: the system's, taken at the first TLS attempt.
    std::optional<QSslConfiguration> m_sslConfiguration;
    int m_connectTimeoutMs = kConnectTimeoutMs;

    QTcpSocket* m_socket = nullptr;
    QSslSocket* m_sslSocket = nullptr; // the same object when TLS is used
    std::unique_ptr<Socks5Handshake> m_socks;
    LineReader m_reader;
    QTimer m_attemptTimer;
    QTimer m_quitWaitTimer;
    bool m_quitWaiting = false;
    int m_lookupId = -1;
    // Bumped whenever a socket is dropped or an attempt starts, so late
    // callbacks and nested signal handlers can tell they are stale.
    quint64 m_generation = 0;

    // Where the attempt goes.
    QByteArray m_targetHost;
    quint16 m_targetPort = 0;
    QByteArray m_serverHost;
    quint16 m_serverPort = 0;
    IPv4Address m_serverAddress{0, 0, 0, 0};
    bool m_useTls = false;
    // The attempt goes over TLS because the server said so (STS).
    bool m_underPolicy = false;
    quint16 m_upgradePort = 0;
    bool m_negotiateCapabilities = false;
    std::function<std::optional<quint16>(const QByteArray&)> m_securePortLookup;
    std::function<QByteArray(QByteArrayView)> m_outgoingTags;

    bool m_connected = false;
    bool m_connecting = false;
    bool m_socksNegotiating = false;
    bool m_sessionOpen = false;
    bool m_peerClosed = false;
    bool m_quitRequested = false;
    bool m_quitting = false;
    bool m_registrationPending = true;
    bool m_busy = false;
    ReaderPriority m_readerPriority = ReaderPriority::Lower;
    QByteArray m_pingToken;
    ServerSupport m_support;
    std::function<QByteArray(const QByteArray&)> m_encode;
    FloodGate m_floodGate;
    std::deque<QByteArray> m_queue;
    QTimer m_queueTimer;
    std::function<qint64()> m_floodClock;
};
