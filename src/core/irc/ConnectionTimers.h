#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>

struct Settings;

// What the connection does on its own: the keep-alive PING while connected,
// the watchdog that gives up on a connection the server has closed, and the
// countdown to an automatic reconnection. The ticks are public so the rules
// can be driven without waiting; the timers only call them.
class ConnectionTimers : public QObject {
    Q_OBJECT
public:
    static constexpr int kWatchdogIntervalMs = 2000;
    static constexpr int kCountdownIntervalMs = 1000;
    // A failing check is forgiven after this many good ones.
    static constexpr int kWatchdogForgiveTicks = 5;
    // Failed checks beyond this many end the connection.
    static constexpr int kWatchdogMaxFailures = 3;
    // The back-off of repeated failed attempts stops growing here.
    static constexpr int kMaxCountdownSeconds = 300;
    // A connection that stayed registered this long ends the back-off; one
    // the server drops sooner (a ban found after registration) does not.
    static constexpr qint64 kSettledRegistrationMs = 60000;

    // What the timers ask of the connection.
    struct Calls {
        std::function<bool()> isConnected;
        std::function<bool()> isConnecting;
        // Registration lines are out: no SOCKS or TLS handshake is running.
        std::function<bool()> isSessionOpen;
        // False once the server has closed the connection.
        std::function<bool()> isSocketAlive;
        std::function<void(const QByteArray&)> sendLine;
        // The Connect/Disconnect command itself, without the countdown rule.
        std::function<void()> connectOrDisconnect;
        // Closes the socket; the disconnection handling runs.
        std::function<void()> disconnect;
        // Nine decimal digits; a fresh draw each call.
        std::function<QByteArray()> pingToken;
    };

    ConnectionTimers(const Settings& settings, Calls calls, QObject* parent = nullptr);

    // Nine random decimal digits.
    static QByteArray randomPingToken();

    // Following the connection.
    void connectionOpened();
    void connectionClosed();
    // The server answered registration; the back-off starts over.
    void connectionRegistered();
    // The disconnection handling asks for a reconnection.
    void startCountdown();

    // The Connect command: cancels a countdown that has shown a number,
    // otherwise connects or disconnects.
    void connectCommand();
    // PingTime changed: a running keep-alive takes the new interval.
    void applyPingTime();
    // A keep-alive every `seconds` whatever PingServer and PingTime say, until
    // set back to 0 (while an offer question waits); the settings stay as they are.
    void setKeepAliveOverride(int seconds);
    // Milliseconds of a monotonic clock; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    bool isCountdownRunning() const { return m_countdown.isActive(); }
    // Seconds the current countdown runs before it connects.
    int countdownSeconds() const { return m_countdownSeconds; }
    bool isKeepAliveRunning() const { return m_keepAlive.isActive(); }
    int keepAliveInterval() const { return m_keepAlive.interval(); }
    int watchdogTicks() const { return m_watchdogTicks; }
    int watchdogFailures() const { return m_watchdogFailures; }

    void keepAliveTick();
    void watchdogTick();
    void countdownTick();

signals:
    // The number the countdown shows now; 0 takes it away.
    void countdownShown(int number);

private:
    void stopCountdown();

    const Settings& m_settings;
    Calls m_calls;
    QTimer m_keepAlive;
    QTimer m_watchdog;
    QTimer m_countdown;
    int m_watchdogTicks = 0;
    int m_watchdogFailures = 0;
    int m_countdownCounter = 0;
    int m_countdownSeconds = 0;
    // Whether the connection that ended last had registered.
    bool m_registered = false;
    // The previous countdown's length while attempts keep failing; 0 after a
    // registration.
    int m_backoffSeconds = 0;
    qint64 m_registeredAt = 0;
    std::function<qint64()> m_clock;
    qint64 now() const;
    int pingSeconds() const;
    int m_keepAliveOverride = 0;
};
