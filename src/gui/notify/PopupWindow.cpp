/*
 * A single notification popup: a frameless tool-tip window that draws a title, a time and a text,
 * and animates its own opacity. start() shows it transparent and runs the fade timer. fadeTick
 * raises the opacity to full, and then the one-shot display timer calls displayOver. displayOver
 * runs the same fade timer downwards until finish emits finished and closes, and so deletes, the
 * window. leaveSoon shortens that path from outside. paintEvent and pictureTextHeight share
 * layOut, so the measured height of a text with pictures matches the drawn one.
 */
#include "notify/PopupWindow.h"

#include "notify/PopupGeometry.h"
#include "smileys/SmileyLayout.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

// Any kind other than 1 or 2 takes the default colours. The dark variants share one light text
// colour for all kinds, and the light ones use black.
PopupWindow::Colours PopupWindow::colours(int kind, bool darkDesktop) {
    if (darkDesktop) {
        const QColor text(0xEE, 0xEE, 0xEE);
        switch (kind) {
        case 1:
            return {QColor(0x3B, 0x36, 0x2C), QColor(0x5A, 0x52, 0x44), QColor(0x1E, 0x1B, 0x16), text};
        case 2:
            return {QColor(0x24, 0x40, 0x24), QColor(0x3A, 0x5E, 0x3A), QColor(0x10, 0x20, 0x10), text};
        default:
            return {QColor(0x45, 0x45, 0x1A), QColor(0x66, 0x66, 0x2A), QColor(0x22, 0x22, 0x0A), text};
        }
    }
    switch (kind) {
    case 1:
        return {QColor(255, 247, 231), QColor(255, 247, 255), QColor(189, 182, 165), Qt::black};
    case 2:
        return {QColor(144, 189, 144), QColor(184, 214, 184), QColor(64, 123, 64), Qt::black};
    default:
        return {QColor(254, 255, 138), QColor(255, 255, 154), QColor(190, 191, 74), Qt::black};
    }
}

QFont PopupWindow::textFont() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

QFont PopupWindow::titleFont() {
    QFont font = textFont();
    font.setBold(true);
    return font;
}

// A positive display time below 10 ms is raised to 10, so 3 becomes 10. Zero or a negative value
// becomes 0, which fadeTick takes as never starting the display timer.
PopupWindow::PopupWindow(const Content& content, const QRect& geometry, int displayMs)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_content(content), m_displayMs(displayMs <= 0 ? 0 : std::max(displayMs, 10)) {
    setObjectName(QStringLiteral("PopUp"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Because of this, the close() in finish() also deletes the popup once control is back in the
    // event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    if (m_content.kind < 0 || m_content.kind > 2)
        m_content.kind = 0;
    if (m_content.title.isEmpty())
        m_content.title = QStringLiteral(" ");
    if (m_content.text.isEmpty())
        m_content.text = QStringLiteral(" ");
    setGeometry(geometry);
    m_fade.setInterval(kFadeMs);
    connect(&m_fade, &QTimer::timeout, this, &PopupWindow::fadeTick);
    m_display.setSingleShot(true);
    connect(&m_display, &QTimer::timeout, this, &PopupWindow::displayOver);
}

// The opacity is set to 0 before show(), so the first frame is not drawn opaque.
void PopupWindow::start() {
    m_opacity = 0;
    applyOpacity();
    show();
    m_fade.start();
}

// The level runs from 0 to 250, so full opacity gives 250/255, about 0.98.
void PopupWindow::applyOpacity() {
    // Where the window system has no per-window opacity this does nothing,
    // and the popup shows opaque while the same timers run.
    setWindowOpacity(m_opacity / 255.0);
}

// With 50 ms ticks and a step of 50 up to 250, fading in passes 50, 100, 150, 200 and 250, and
// needs one more tick to see the full level. That is about 300 ms before the display timer starts.
// Fading out from 250 likewise finishes on the sixth tick.
void PopupWindow::fadeTick() {
    if (m_state == State::FadingIn) {
        if (m_opacity >= kFullOpacity) {
            m_opacity = kFullOpacity;
            applyOpacity();
            m_fade.stop();
            m_state = State::Shown;
            if (m_displayMs > 0)
                m_display.start(m_displayMs);
            return;
        }
        m_opacity += kFadeStep;
        applyOpacity();
        return;
    }
    if (m_state == State::FadingOut) {
        // Any level at or below 10 ends the fade, so a level that does not land exactly on 0 still
        // finishes.
        if (m_opacity <= 10) {
            m_opacity = 0;
            applyOpacity();
            finish();
            return;
        }
        m_opacity -= kFadeStep;
        applyOpacity();
    }
}

// Shared by the display timer and leaveSoon. The fade timer was stopped at full opacity, and after
// this restart fadeTick counts down.
void PopupWindow::displayOver() {
    m_state = State::FadingOut;
    m_fade.start();
}

// While fading in, a display time of 1 ms makes the popup fade out right after reaching full
// opacity, even if it was made with display time 0. In FadingOut or Finished nothing changes.
void PopupWindow::leaveSoon() {
    if (m_state == State::Shown) {
        m_display.stop();
        displayOver();
    } else if (m_state == State::FadingIn) {
        m_displayMs = 1;
    }
}

// finished is emitted before close(), so receivers still get a live popup. Both timers are stopped
// first so no tick arrives afterwards.
void PopupWindow::finish() {
    m_fade.stop();
    m_display.stop();
    m_state = State::Finished;
    emit finished();
    close();
}

// Precondition: content.smileys is non-null, since it is dereferenced, and both callers check
// this. addRoom reserves room for the pictures as format ranges, and layoutRows lays out the rows
// at the text width and returns their height.
qreal PopupWindow::layOut(const Content& content, QTextLayout& layout) {
    layout.setText(content.text);
    layout.setFont(textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    SmileyLayout::addRoom(content.text, content.pictures, *content.smileys, textFont(), formats);
    layout.setFormats(formats);
    layout.beginLayout();
    const qreal height = SmileyLayout::layoutRows(layout, PopupGeometry::kTextWidth, content.pictures, content.smileys);
    layout.endLayout();
    return height;
}

// Rounded up, so a height of 37.2 becomes 38 and the last row is not cut.
int PopupWindow::pictureTextHeight(const Content& content) {
    if (!content.smileys || content.pictures.isEmpty())
        return 0;
    QTextLayout layout;
    return int(std::ceil(layOut(content, layout)));
}

void PopupWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A window colour with lightness under 128 counts as a dark desktop. The top and left edges
    // get the light colour, and the right and bottom edges the dark one.
    const Colours colours = PopupWindow::colours(m_content.kind, palette().color(QPalette::Window).lightness() < 128);
    const QRect area = rect();
    painter.fillRect(area, colours.background);
    painter.setPen(colours.light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(colours.dark);
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.bottomRight());

    const QIcon icon =
        style()->standardIcon(m_content.kind == 2 ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation);
    icon.paint(&painter, QRect(3, 10, 16, 16));
    painter.setPen(colours.text);
    // Plain text throughout: what other people wrote is never read as markup.
    painter.setFont(titleFont());
    const QFontMetrics titleMetrics(titleFont());
    painter.drawText(QPoint(22, 4 + titleMetrics.ascent()), m_content.title);
    painter.setFont(textFont());
    const QFontMetrics metrics(textFont());
    const int timeWidth = metrics.horizontalAdvance(m_content.time);
    painter.drawText(QPoint(width() - timeWidth - 4, 6 + metrics.ascent()), m_content.time);
    // The text starts below the title row and leaves 2 pixels at the bottom: 22 + (height - 24).
    const QRect textArea(21, 22, PopupGeometry::kTextWidth, height() - 24);
    if (m_content.smileys && !m_content.pictures.isEmpty()) {
        // The picture of the line: its smileys drawn in place of their codes.
        QTextLayout layout;
        // Rebuilt on each paint by the same layOut that pictureTextHeight measures with. Rows
        // taller than the window are cut off by the clip.
        layOut(m_content, layout);
        painter.save();
        painter.setClipRect(textArea);
        layout.draw(&painter, textArea.topLeft());
        SmileyLayout::draw(painter, textArea.topLeft(),
                           SmileyLayout::place(layout, m_content.pictures, *m_content.smileys), *m_content.smileys,
                           true);
        painter.restore();
        return;
    }
    painter.drawText(textArea, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_content.text);
}

void PopupWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit leftClicked();
    else if (event->button() == Qt::RightButton)
        emit rightClicked();
}
