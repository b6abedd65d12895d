#pragma once

#include "output/PopupNotifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

class QDBusServiceWatcher;

struct Settings;

// Popups through the desktop's own notification service
// (org.freedesktop.Notifications). A conversation keeps one notification,
// replaced by its next line instead of piling up; the default action brings
// the conversation to the front.
class DesktopNotifier : public QObject, public PopupNotifier {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";

    DesktopNotifier(const Settings& settings, const QDBusConnection& bus, QObject* parent = nullptr);

    // The service runs on the bus, as last heard: the bus tells when it comes
    // and goes, so asking never waits for the bus.
    bool isAvailable() const { return m_available; }
    void showPopup(const PopupRequest& request) override;

    // The texts the service is given: plain text, codes gone, at most 255
    // characters, and escaped when the service would read markup in them.
    static QString bodyText(const QByteArray& text, bool serviceReadsMarkup);

signals:
    void conversationRequested(const QByteArray& window);

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    void setAvailable(bool available);
    void askCapabilities();

    const Settings& m_settings;
    QDBusConnection m_bus;
    // The notification each conversation shows now, and back.
    QHash<QByteArray, uint> m_idOfWindow;
    QHash<uint, QByteArray> m_windowOfId;
    bool m_available = false;
    // Set once the bus has said anything about the service, so the answer to
    // the first question cannot overwrite a later change.
    bool m_ownerKnown = false;
    // Unknown (-1) until the service has answered; meanwhile text is escaped,
    // the safe side.
    int m_markup = -1;
};
