#include "frame/TrayIcon.h"

#include "output/WindowOpacity.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QIcon& icon, const QIcon& attention, QObject* parent)
    : QObject(parent), m_icon(icon), m_attention(attention.isNull() ? icon : attention) {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    m_blank = QIcon(blank);
    m_menu = new QMenu();
    m_menu->setObjectName(QStringLiteral("PopupMenu4"));
    m_open = m_menu->addAction(QStringLiteral("Open Quorvel"));
    m_open->setObjectName(QStringLiteral("Open1"));
    QFont bold = m_open->font();
    bold.setBold(true);
    m_open->setFont(bold);
    QAction* web = m_menu->addAction(QStringLiteral("Quorvel in WWW"));
    web->setObjectName(QStringLiteral("WWW1"));
    m_menu->addSeparator();
    m_about = m_menu->addAction(QStringLiteral("About..."));
    m_about->setObjectName(QStringLiteral("About2"));
    m_menu->addSeparator();
    m_exit = m_menu->addAction(QStringLiteral("Exit"));
    m_exit->setObjectName(QStringLiteral("Exit2"));
    connect(m_open, &QAction::triggered, this, &TrayIcon::restoreRequested);
    connect(web, &QAction::triggered, this, &TrayIcon::webRequested);
    connect(m_about, &QAction::triggered, this, &TrayIcon::aboutRequested);
    connect(m_exit, &QAction::triggered, this, &TrayIcon::exitRequested);
    m_blink.setInterval(kBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, &TrayIcon::blinkTick);
}

TrayIcon::~TrayIcon() {
    // A context menu has no parent widget to take it along.
    if (m_tray)
        m_tray->setContextMenu(nullptr);
    delete m_menu;
}

bool TrayIcon::isTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::showIcon(const QString& tip) {
    if (!isTrayAvailable())
        return false;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(m_icon, this);
        m_tray->setContextMenu(m_menu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && m_shown && !m_aboutOpen)
                emit restoreRequested();
        });
    }
    setTip(tip);
    m_tray->setIcon(m_icon);
    m_tray->show();
    m_shown = true;
    return true;
}

void TrayIcon::hideIcon() {
    stopBlinking();
    if (m_tray)
        m_tray->hide();
    m_shown = false;
}

void TrayIcon::setTip(const QString& title) {
    m_tip = WindowOpacity::trayTip(title);
    if (m_tray)
        m_tray->setToolTip(m_tip);
}

void TrayIcon::startTrayBlinking() {
    if (m_shown && !m_blink.isActive())
        m_blink.start();
}

void TrayIcon::stopBlinking() {
    m_blink.stop();
    m_blankShown = false;
    if (m_tray && m_shown)
        m_tray->setIcon(m_icon);
}

void TrayIcon::blinkTick() {
    m_blankShown = !m_blankShown;
    if (m_tray && m_shown)
        m_tray->setIcon(m_blankShown ? m_blank : m_attention);
}

void TrayIcon::setAboutOpen(bool open) {
    m_aboutOpen = open;
    m_open->setEnabled(!open);
    m_about->setEnabled(!open);
    m_exit->setEnabled(!open);
}
