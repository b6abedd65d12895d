#include "notify/DesktopNotifier.h"

#include "frame/ApplicationId.h"
#include "config/Settings.h"
#include "notify/PopupGeometry.h"
#include "text/Text.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

DesktopNotifier::DesktopNotifier(const Settings& settings, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_settings(settings), m_bus(bus) {
    m_bus.connect(QString::fromLatin1(kService), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(QString::fromLatin1(kService), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
    if (!m_bus.isConnected())
        return;
    // Every question to the bus is asynchronous: a busy or hung notification
    // daemon must never stop the window (a blocking check costs up to 25 s).
    auto* watcher =
        new QDBusServiceWatcher(QString::fromLatin1(kService), m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                m_ownerKnown = true;
                setAvailable(!newOwner.isEmpty());
            });
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QString::fromLatin1(kService);
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<bool> reply = *done;
        done->deleteLater();
        if (reply.isValid() && !m_ownerKnown) {
            m_ownerKnown = true;
            setAvailable(reply.value());
        }
    });
}

void DesktopNotifier::setAvailable(bool available) {
    m_available = available;
    // Another daemon may read markup differently.
    m_markup = -1;
    if (available)
        askCapabilities();
}

void DesktopNotifier::askCapabilities() {
    const QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 2000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QStringList> reply = *done;
        done->deleteLater();
        if (reply.isValid() && m_available)
            m_markup = reply.value().contains(QStringLiteral("body-markup")) ? 1 : 0;
    });
}

QString DesktopNotifier::bodyText(const QByteArray& text, bool serviceReadsMarkup) {
    const QString plain = Text::toUnicode(PopupGeometry::cutText(text));
    return serviceReadsMarkup ? plain.toHtmlEscaped() : plain;
}

void DesktopNotifier::showPopup(const PopupRequest& request) {
    const bool markup = m_markup != 0;
    QVariantMap hints;
    // The desktop finds the name and icon to show, and the user's settings
    // for these notifications, by the menu entry.
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kApplicationId));
    // Private messages are the ones a user most wants to see.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(request.lineKind == 0   ? 2
                                                                       : request.lineKind == 1 ? 1
                                                                                               : 0));
    const int timeout = m_settings.hintDelay > 0 ? m_settings.hintDelay * 1000 : 0;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Quorvel") << m_idOfWindow.value(request.window, 0u) << QString::fromLatin1(kApplicationId)
         << bodyText(request.title, markup) << bodyText(request.text, markup)
         << QStringList{QStringLiteral("default"), QStringLiteral("Show")} << hints << timeout;
    const QByteArray window = request.window;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, window](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<uint> reply = *done;
        done->deleteLater();
        if (!reply.isValid())
            return;
        const uint id = reply.value();
        m_windowOfId.remove(m_idOfWindow.value(window, 0u));
        m_idOfWindow.insert(window, id);
        m_windowOfId.insert(id, window);
    });
}

void DesktopNotifier::actionInvoked(uint id, const QString& action) {
    if (action == QLatin1String("default") && m_windowOfId.contains(id))
        emit conversationRequested(m_windowOfId.value(id));
}

void DesktopNotifier::notificationClosed(uint id, uint) {
    const QByteArray window = m_windowOfId.take(id);
    if (m_idOfWindow.value(window) == id)
        m_idOfWindow.remove(window);
}
