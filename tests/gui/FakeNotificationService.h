#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification service of our own on a private bus, recording what it is
// asked to show.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint replaces;
        QString summary, body;
        uchar urgency;
        int timeout;
        QString appIcon, desktopEntry;
    };
    QList<Shown> shown;
    bool markup = true;
    uint nextId = 7;

public slots:
    QStringList GetCapabilities() {
        return markup ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                      : QStringList{QStringLiteral("body")};
    }
    uint Notify(const QString&, uint replaces, const QString& appIcon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int timeout) {
        shown.append({replaces, summary, body, hints.value(QStringLiteral("urgency")).value<uchar>(), timeout, appIcon,
                      hints.value(QStringLiteral("desktop-entry")).toString()});
        return replaces ? replaces : nextId++;
    }

signals:
    void ActionInvoked(uint id, const QString& action);
};
