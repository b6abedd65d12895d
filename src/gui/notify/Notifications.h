#pragma once

#include "output/PopupNotifier.h"

#include <QObject>

class DesktopNotifier;
class PopupManager;
struct Settings;

// Where a popup goes: the desktop's notification service when the user asks
// for it (NativePopups) or when the window system cannot place our own
// windows (Wayland), as long as the service runs; else the built-in popups.
class Notifications : public QObject, public PopupNotifier {
    Q_OBJECT
public:
    Notifications(const Settings& settings, PopupManager* builtIn, DesktopNotifier* desktop, QObject* parent = nullptr);

    void showPopup(const PopupRequest& request) override;
    bool usesDesktop() const;

private:
    const Settings& m_settings;
    PopupManager* m_builtIn;
    DesktopNotifier* m_desktop;
};
