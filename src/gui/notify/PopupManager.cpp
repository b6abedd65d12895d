#include "notify/PopupManager.h"

#include "config/Settings.h"
#include "notify/PopupGeometry.h"
#include "output/Timestamp.h"
#include "smileys/SmileyPictures.h"
#include "text/Text.h"
#include "text/Utf16Positions.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QSize measure(const QString& title, const QString& time, const QString& text, int pictureTextHeight = 0) {
    const QFontMetrics titleMetrics(PopupWindow::titleFont());
    const QFontMetrics metrics(PopupWindow::textFont());
    const QSize titleSize(titleMetrics.horizontalAdvance(title), titleMetrics.height());
    const QSize timeSize(metrics.horizontalAdvance(time), metrics.height());
    // Rows holding a smiley taller than the text are as tall as it.
    const int body =
        pictureTextHeight > 0
            ? pictureTextHeight
            : metrics.boundingRect(QRect(0, 0, PopupGeometry::kTextWidth, 100000), Qt::TextWordWrap, text).height();
    return PopupGeometry::size(titleSize, timeSize, body);
}
} // namespace

PopupManager::PopupManager(const Settings& settings, QWidget* mainWindow)
    : QObject(mainWindow), m_settings(settings), m_mainWindow(mainWindow) {
    m_defaultHeight = measure(QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")).height();
}

PopupManager::~PopupManager() {
    destroyAll();
}

QRect PopupManager::workArea() const {
    const QScreen* screen = m_mainWindow ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QList<PopupWindow*> PopupManager::popups() const {
    QList<PopupWindow*> alive;
    for (const QPointer<PopupWindow>& popup : m_popups)
        if (popup)
            alive.append(popup);
    return alive;
}

void PopupManager::showPopup(const PopupRequest& request) {
    PopupWindow::Content content;
    content.kind = request.lineKind;
    content.title = Text::toUnicode(request.title);
    content.text = Text::toUnicode(PopupGeometry::cutText(request.text));
    content.time = request.timeMask
                       ? Text::toUnicode(Timestamp::format(*request.timeMask, QDateTime::currentDateTime()))
                       : QStringLiteral(" ");
    content.window = request.window;
    if (m_smileys && m_smileys->isLoaded()) {
        const QByteArray cut = PopupGeometry::cutText(request.text);
        // The scan counts bytes; the popup's layout counts UTF-16 units.
        const Utf16Positions at(cut);
        for (const SmileySet::Match& match : m_smileys->set().findAll(cut)) {
            const qsizetype start = at.unitAt(match.start);
            content.pictures.append({start, at.unitAt(match.start + match.length) - start, match.picture});
        }
        content.smileys = content.pictures.isEmpty() ? nullptr : m_smileys;
    }

    std::optional<int> highestTop;
    for (PopupWindow* popup : popups())
        highestTop = highestTop ? std::min(*highestTop, popup->y()) : popup->y();
    const QSize size =
        measure(content.title.isEmpty() ? QStringLiteral(" ") : content.title, content.time,
                content.text.isEmpty() ? QStringLiteral(" ") : content.text, PopupWindow::pictureTextHeight(content));
    const PopupGeometry::Placement placement = PopupGeometry::place(workArea(), highestTop, m_defaultHeight, size);
    if (placement.closeAllFirst)
        closeAll();

    const int displayMs = m_displayOverride >= 0 ? m_displayOverride : m_settings.hintDelay * 1000;
    auto* popup = new PopupWindow(content, placement.rect, displayMs);
    const QByteArray window = content.window;
    connect(popup, &PopupWindow::leftClicked, this, [this, window] { emit conversationRequested(window); });
    connect(popup, &PopupWindow::rightClicked, this, [this, popup] {
        if (popup->content().kind == 0)
            emit privatePopupDismissed();
        popup->leaveSoon();
    });
    connect(popup, &PopupWindow::finished, this, [this, popup] { forget(popup); });
    m_popups.append(popup);
    popup->start();
}

void PopupManager::forget(PopupWindow* popup) {
    m_popups.removeIf([popup](const QPointer<PopupWindow>& p) { return p.isNull() || p.data() == popup; });
}

void PopupManager::closeAll() {
    const QList<QPointer<PopupWindow>> all = m_popups;
    m_popups.clear();
    // Often asked from inside a popup's own click (it restores the window,
    // which closes every popup): the popup must outlive its handler.
    for (const QPointer<PopupWindow>& popup : all) {
        if (popup) {
            popup->hide();
            popup->deleteLater();
        }
    }
}

void PopupManager::destroyAll() {
    const QList<QPointer<PopupWindow>> all = m_popups;
    m_popups.clear();
    for (const QPointer<PopupWindow>& popup : all)
        if (popup)
            delete popup.data();
}
