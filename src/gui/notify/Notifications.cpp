#include "notify/Notifications.h"

#include "notify/DesktopNotifier.h"
#include "notify/PopupManager.h"
#include "config/Settings.h"

#include <QGuiApplication>

Notifications::Notifications(const Settings& settings, PopupManager* builtIn, DesktopNotifier* desktop, QObject* parent)
    : QObject(parent), m_settings(settings), m_builtIn(builtIn), m_desktop(desktop) {}

bool Notifications::usesDesktop() const {
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return m_desktop && (m_settings.nativePopups || wayland) && m_desktop->isAvailable();
}

void Notifications::showPopup(const PopupRequest& request) {
    if (usesDesktop())
        m_desktop->showPopup(request);
    else if (m_builtIn)
        m_builtIn->showPopup(request);
}
