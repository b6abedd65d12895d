#include "frame/MainToolBar.h"

#include "frame/MainMenuBar.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
// Our own picture: a rounded tile with a short sign on it.
QIcon drawnIcon(const QString& sign, const QColor& colour) {
    QPixmap picture(22, 22);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 19, 19), 4, 4);
    QFont font = painter.font();
    font.setPixelSize(sign.size() > 1 ? 10 : 14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 22, 22), Qt::AlignCenter, sign);
    return QIcon(picture);
}

QIcon themedIcon(const char* name, const QString& sign, const QColor& colour) {
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
    return themed.isNull() ? drawnIcon(sign, colour) : themed;
}

QAction* commandNamed(QMenuBar* bar, const char* objectName) {
    return bar->findChild<QAction*>(QString::fromLatin1(objectName));
}
} // namespace

MainToolBar::MainToolBar(MainMenuBar& menus, QWidget* parent) : QToolBar(parent), m_menus(menus) {
    setObjectName(QStringLiteral("ToolBar1"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(22, 22));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* bar = qobject_cast<QWidget*>(parent)->findChild<QMenuBar*>();
    const QList<QAction*> colours = menus.colourModes->actions();

    button("ToolButton1", "Connect/Disconnect", "network-connect", QStringLiteral("C"), menus.connectItem);
    button("ToolButton2", "Options", "preferences-system", QStringLiteral("O"), menus.options);
    m_sound = button("ToolButton3", "Sound Setup", "audio-volume-high", QStringLiteral("S"), menus.soundSetup);
    // Its right button switches sound, whatever the left one may do.
    disconnect(menus.soundSetup, &QAction::changed, m_sound, nullptr);
    m_sound->setEnabled(true);
    spacer();
    button("ToolButton4", "Find", "edit-find", QStringLiteral("F"), menus.findText);
    button("ToolButton5", "Monochrome Mode", "format-text-strikethrough", QStringLiteral("M"), colours.at(0));
    button("ToolButton6", "ANSI Mode", "utilities-terminal", QStringLiteral("A"), colours.at(2));
    button("ToolButton7", "Clear Screen", "edit-clear", QStringLiteral("Cl"), menus.clearScreen);
    spacer();
    button("ToolButton9", "Join Channel", "list-add", QStringLiteral("+"), commandNamed(bar, "Join1"));
    button("ToolButton10", "Part Channel", "list-remove", QStringLiteral("-"), commandNamed(bar, "Part1"));
    button("ToolButton11", "Channels List", "view-list-text", QStringLiteral("#"), commandNamed(bar, "List1"));
    spacer();
    button("ToolButton8", "Away/Back", "user-away", QStringLiteral("Zz"), menus.away);
    spacer();
    button("ToolButton13", "DCC Send File", "document-send", QStringLiteral("D"), commandNamed(bar, "DCCSendFile1"));
    spacer();
    button("ToolButton15", "About Quorvel", "help-about", QStringLiteral("?"), menus.about);
    spacer(true);
    QAction* close = button("ToolButton17", "Close Active Tab", "window-close", QStringLiteral("x"), nullptr);
    connect(close, &QAction::triggered, this, &MainToolBar::closeActiveTabRequested);

    // A right-button press on the sound button switches sound on or off.
    if (QWidget* sound = widgetForAction(m_sound))
        sound->installEventFilter(this);
    connect(menus.enableSound, &QAction::toggled, this, &MainToolBar::showSoundState);
    showSoundState(menus.enableSound->isChecked());
}

QAction* MainToolBar::button(const char* objectName, const char* hint, const char* themeIcon, const QString& fallback,
                             QAction* command) {
    static const QColor kColours[] = {QColor(0x2E, 0x6D, 0xB4), QColor(0x3C, 0x8D, 0x40), QColor(0xB5, 0x6A, 0x1E),
                                      QColor(0x7B, 0x4F, 0xA8)};
    const QColor colour = kColours[actions().size() % 4];
    QAction* action = addAction(themedIcon(themeIcon, fallback, colour), QString::fromLatin1(hint));
    action->setObjectName(QString::fromLatin1(objectName));
    action->setToolTip(QString::fromLatin1(hint));
    if (command) {
        connect(action, &QAction::triggered, command, &QAction::trigger);
        // Disabled with its command until the command exists.
        action->setEnabled(command->isEnabled());
        connect(command, &QAction::changed, action, [action, command] { action->setEnabled(command->isEnabled()); });
    }
    return action;
}

void MainToolBar::spacer(bool stretch) {
    auto* gap = new QWidget(this);
    gap->setFixedWidth(8);
    if (stretch) {
        gap->setMinimumWidth(8);
        gap->setMaximumWidth(QWIDGETSIZE_MAX);
        gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    addWidget(gap);
}

void MainToolBar::showSoundState(bool on) {
    m_sound->setIcon(on ? themedIcon("audio-volume-high", QStringLiteral("S"), QColor(0x3C, 0x8D, 0x40))
                        : themedIcon("audio-volume-muted", QStringLiteral("S"), QColor(0x80, 0x80, 0x80)));
}

void MainToolBar::setSoundAvailable(bool available) {
    m_sound->setEnabled(available);
}

bool MainToolBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (m_sound->isEnabled())
            m_menus.enableSound->toggle();
        return true;
    }
    return QToolBar::eventFilter(watched, event);
}
