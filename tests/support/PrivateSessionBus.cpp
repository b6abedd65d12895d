/*
 * Runs a private dbus-daemon that prints its address, and reads that first line as the bus
 * address.
 */
#include "PrivateSessionBus.h"

#include "WaitFor.h"

PrivateSessionBus::~PrivateSessionBus() {
    // Killed, not terminated, and waited on so the daemon is gone before the object.
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

bool PrivateSessionBus::start() {
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(5000))
        return false;
    if (waitFor([this] { return m_daemon.canReadLine(); }, 5000))
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    return true;
}
