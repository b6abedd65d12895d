#pragma once

#include <QDBusVariant>
#include <QObject>

// The desktop portal's settings interface on a private bus, answering the
// appearance's colour scheme as the real one does: wrapped in one variant
// more than the change signal carries.
class FakeAppearancePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint colourScheme = 0;
    int reads = 0;

    void change(uint scheme) {
        colourScheme = scheme;
        emit SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                            QDBusVariant(QVariant::fromValue(scheme)));
    }

public slots:
    QDBusVariant Read(const QString& space, const QString& key) {
        ++reads;
        if (space == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(colourScheme))));
        return QDBusVariant(QVariant::fromValue(QString()));
    }

signals:
    void SettingChanged(const QString& space, const QString& key, const QDBusVariant& value);
};
