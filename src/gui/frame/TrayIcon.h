#pragma once

#include "output/TrayBlinker.h"

#include <QIcon>
#include <QObject>
#include <QTimer>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The notification-area icon: shown while the window is hidden in the tray,
// blinking for private messages, with its menu. Where the desktop has no
// tray the window is never hidden there, so it can always be reached.
class TrayIcon : public QObject, public TrayBlinker {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 700;

    // attention: shown in turn with nothing while a private message waits
    // (the normal icon when there is none).
    explicit TrayIcon(const QIcon& icon, const QIcon& attention = QIcon(), QObject* parent = nullptr);
    ~TrayIcon() override;

    static bool isTrayAvailable();
    // Shows the icon; false (and nothing shown) where the desktop has none.
    bool showIcon(const QString& tip);
    void hideIcon();
    bool isIconShown() const { return m_shown; }
    // The tip follows the window's caption, also while the icon is shown.
    void setTip(const QString& title);
    const QString& tip() const { return m_tip; }

    void startTrayBlinking() override;
    void stopBlinking();
    bool isBlinking() const { return m_blink.isActive(); }
    bool isBlankShown() const { return m_blankShown; }
    void blinkTick();

    QMenu* menu() const { return m_menu; }
    // While the About box is open the menu's items wait.
    void setAboutOpen(bool open);

signals:
    void restoreRequested();
    void webRequested();
    void aboutRequested();
    void exitRequested();

private:
    QSystemTrayIcon* m_tray = nullptr;
    QIcon m_icon;
    QIcon m_attention;
    QIcon m_blank;
    QString m_tip;
    QMenu* m_menu = nullptr;
    QAction* m_open = nullptr;
    QAction* m_about = nullptr;
    QAction* m_exit = nullptr;
    QTimer m_blink;
    bool m_shown = false;
    bool m_blankShown = false;
    bool m_aboutOpen = false;
};
