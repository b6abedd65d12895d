#pragma once

#include <QProcess>
#include <QString>

// A session bus of the test's own (dbus-daemon), so desktop services can be
// played by fakes without touching the user's session.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus();

    // False when dbus-daemon is not installed; a started one that names no
    // address leaves address() empty.
    bool start();
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
