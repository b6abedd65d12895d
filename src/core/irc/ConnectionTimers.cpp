/*
 * Runs three QTimers on behalf of a connection reached through Calls. The keep-alive sends a PING
 * every pingSeconds while a session is open; the watchdog runs from construction and, every two
 * seconds while connected, counts failed socket checks, disconnecting after more than three unless
 * six good checks in a row forgive them. The countdown ticks each second, showing the seconds
 * left, then reconnects; its length doubles across failed attempts until a registration lasts a
 * minute.
 */
#include "ConnectionTimers.h"

#include <QDeadlineTimer>

#include "config/Settings.h"

#include <QRandomGenerator>
#include <algorithm>

ConnectionTimers::ConnectionTimers(const Settings& settings, Calls calls, QObject* parent)
    : QObject(parent), m_settings(settings), m_calls(std::move(calls)) {
    // Without a supplied token source the random nine-digit one is used.
    if (!m_calls.pingToken)
        m_calls.pingToken = &ConnectionTimers::randomPingToken;
    connect(&m_keepAlive, &QTimer::timeout, this, &ConnectionTimers::keepAliveTick);
    connect(&m_watchdog, &QTimer::timeout, this, &ConnectionTimers::watchdogTick);
    connect(&m_countdown, &QTimer::timeout, this, &ConnectionTimers::countdownTick);
    // The watchdog never stops; its tick does nothing while not connected.
    m_watchdog.start(kWatchdogIntervalMs);
    m_countdown.setInterval(kCountdownIntervalMs);
}

QByteArray ConnectionTimers::randomPingToken() {
    QByteArray token(9, '0');
    for (char& digit : token)
        digit = char('0' + QRandomGenerator::global()->bounded(10));
    return token;
}

int ConnectionTimers::pingSeconds() const {
    // A positive override wins over the PingTime setting.
    return m_keepAliveOverride > 0 ? m_keepAliveOverride : m_settings.pingTime;
}

void ConnectionTimers::setKeepAliveOverride(int seconds) {
    // A negative value counts as 0, which ends the override.
    m_keepAliveOverride = std::max(0, seconds);
    applyPingTime();
}

void ConnectionTimers::connectionOpened() {
    // Below one second the timer would fire at every turn of the event loop
    // and flood the server with PINGs: such a setting means no keep-alive.
    if (pingSeconds() >= 1)
        m_keepAlive.start(pingSeconds() * 1000);
    m_registered = false;
    // However the connection came about, a countdown has nothing left to do.
    if (m_countdown.isActive())
        stopCountdown();
}

void ConnectionTimers::applyPingTime() {
    // A keep-alive that is not running stays stopped until connectionOpened.
    if (!m_keepAlive.isActive())
        return;
    if (pingSeconds() >= 1)
        m_keepAlive.start(pingSeconds() * 1000);
    else
        m_keepAlive.stop();
}

void ConnectionTimers::connectionClosed() {
    m_keepAlive.stop();
}

qint64 ConnectionTimers::now() const {
    // Tests may supply the clock; otherwise a monotonic milliseconds value is used.
    return m_clock ? m_clock() : QDeadlineTimer::current().deadline();
}

void ConnectionTimers::connectionRegistered() {
    m_registered = true;
    m_registeredAt = now();
}

void ConnectionTimers::startCountdown() {
    const int base = std::max(1, m_settings.reconnectTime);
    // A connection that never registered, or was dropped soon after, is
    // likely refused again at once: each further wait doubles until one
    // stays registered for a minute.
    const bool settled = m_registered && now() - m_registeredAt >= kSettledRegistrationMs;
    if (settled || m_backoffSeconds == 0)
        m_backoffSeconds = base;
    else
        m_backoffSeconds = std::max(base, std::min(m_backoffSeconds * 2, kMaxCountdownSeconds));
    // The next end counts as unregistered until connectionRegistered is called again.
    m_registered = false;
    m_countdownSeconds = m_backoffSeconds;
    m_countdownCounter = 0;
    m_countdown.start();
}

void ConnectionTimers::stopCountdown() {
    m_countdown.stop();
    m_countdownCounter = 0;
    emit countdownShown(0);
}

void ConnectionTimers::connectCommand() {
    // A countdown that has not ticked yet shows no number, so the command connects or disconnects
    // instead of cancelling.
    if (m_countdown.isActive() && m_countdownCounter >= 1) {
        stopCountdown();
        return;
    }
    m_calls.connectOrDisconnect();
}

void ConnectionTimers::keepAliveTick() {
    // The timer may run with PingServer off, so a PING goes out only with the setting on or an
    // override set.
    if (m_calls.isSessionOpen() && (m_settings.pingServer || m_keepAliveOverride > 0))
        m_calls.sendLine("PING :" + m_calls.pingToken());
}

void ConnectionTimers::watchdogTick() {
    if (!m_calls.isConnected())
        return;
    ++m_watchdogTicks;
    // A failed check restarts the good-tick count; the fourth failure without forgiveness
    // disconnects.
    if (!m_calls.isSocketAlive()) {
        m_watchdogTicks = 0;
        if (++m_watchdogFailures > kWatchdogMaxFailures) {
            m_watchdogFailures = 0;
            m_calls.disconnect();
            return;
        }
    }
    // Only ticks after the last failure count here, so six good checks in a row clear the
    // failures.
    if (m_watchdogTicks > kWatchdogForgiveTicks) {
        m_watchdogTicks = 0;
        m_watchdogFailures = 0;
    }
}

void ConnectionTimers::countdownTick() {
    // With 3 seconds the ticks show 3, 2, 1, and the fourth tick reconnects.
    if (m_countdownCounter < m_countdownSeconds) {
        ++m_countdownCounter;
        emit countdownShown(m_countdownSeconds - m_countdownCounter + 1);
        return;
    }
    // While connected or connecting, the countdown stays active and the next tick tries again.
    if (m_calls.isConnected() || m_calls.isConnecting())
        return;
    stopCountdown();
    m_calls.connectOrDisconnect();
}
