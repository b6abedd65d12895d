#pragma once

#include "app/DesktopColourScheme.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>

class QDBusVariant;

// Makes the frame (menus, dialogs, the Options pages, popups) follow the
// desktop's light or dark choice. The toolkit's palette is used as it comes
// when it already fits; otherwise the desktop's wish, read from the
// appearance portal without waiting and followed when it changes, puts a
// dark palette on the application or takes it back. The conversation views
// keep the colour scheme of the settings.
class DesktopPalette : public QObject {
    Q_OBJECT
public:
    explicit DesktopPalette(const QDBusConnection& bus, QObject* parent = nullptr);

    static QPalette darkPalette();
    static bool isDark(const QPalette& palette);
    bool isOwnDarkApplied() const { return m_ownDark; }
    // The desktop's wish as the portal gave it; also how tests stand in for
    // a desktop.
    void follow(DesktopColourScheme::Preference preference);

signals:
    void changed();

private slots:
    void settingChanged(const QString& space, const QString& key, const QDBusVariant& value);

private:
    void readPortal();

    QDBusConnection m_bus;
    QPalette m_given;
    bool m_ownDark = false;
};
