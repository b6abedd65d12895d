#include "frame/DesktopPalette.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const char kService[] = "org.freedesktop.portal.Desktop";
const char kPath[] = "/org/freedesktop/portal/desktop";
const char kInterface[] = "org.freedesktop.portal.Settings";
const char kNamespace[] = "org.freedesktop.appearance";
const char kKey[] = "color-scheme";

// The portal's Read wraps the value in one variant more than SettingChanged.
unsigned portalNumber(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const unsigned number = value.toUInt(&ok);
    return ok ? number : 0;
}
} // namespace

DesktopPalette::DesktopPalette(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_given(QApplication::palette()) {
    // Any sender: a connection by the portal's well-known name is not told
    // of signals when the name already has its owner. The worst a stranger
    // on the user's own session bus could do is switch the palette.
    // The bus looks the slot's argument types up by name, which knows only
    // types registered before.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    readPortal();
}

void DesktopPalette::readPortal() {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Read"));
    call << QString::fromLatin1(kNamespace) << QString::fromLatin1(kKey);
    // Never waited for: a desktop without the portal answers with an error,
    // or not at all, and the palette stays as the toolkit gave it.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QVariant> reply = *done;
        done->deleteLater();
        if (reply.isValid())
            follow(DesktopColourScheme::fromPortal(portalNumber(reply.value())));
    });
}

void DesktopPalette::settingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
    if (space == QLatin1String(kNamespace) && key == QLatin1String(kKey))
        follow(DesktopColourScheme::fromPortal(portalNumber(value.variant())));
}

void DesktopPalette::follow(DesktopColourScheme::Preference preference) {
    using FramePalette = DesktopColourScheme::FramePalette;
    switch (DesktopColourScheme::framePalette(preference, isDark(m_given), m_ownDark)) {
    case FramePalette::AsGiven:
        return;
    case FramePalette::Dark:
        if (m_ownDark)
            return;
        m_ownDark = true;
        QApplication::setPalette(darkPalette());
        break;
    case FramePalette::Standard:
        m_ownDark = false;
        QApplication::setPalette(m_given);
        break;
    }
    emit changed();
}

bool DesktopPalette::isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QPalette DesktopPalette::darkPalette() {
    const QColor window(0x2B, 0x2B, 0x2E);
    const QColor base(0x1E, 0x1E, 0x20);
    const QColor text(0xE6, 0xE6, 0xE6);
    const QColor disabled(0x80, 0x80, 0x84);
    const QColor highlight(0x2F, 0x65, 0xB8);
    QPalette p(window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window.lighter(115));
    p.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3E));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x39));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x6B, 0x6B));
    p.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4F));
    p.setColor(QPalette::Midlight, QColor(0x3E, 0x3E, 0x43));
    p.setColor(QPalette::Mid, QColor(0x26, 0x26, 0x29));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1A));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6C, 0xA8, 0xFF));
    p.setColor(QPalette::LinkVisited, QColor(0xB0, 0x8C, 0xFF));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x55));
    return p;
}
