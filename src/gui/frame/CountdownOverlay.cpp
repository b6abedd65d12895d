#include "frame/CountdownOverlay.h"

#include <QEvent>
#include <QPainter>

CountdownOverlay::CountdownOverlay(QWidget* area) : QWidget(area) {
    setObjectName(QStringLiteral("ReconnectCountdown"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kWidth, kHeight);
    area->installEventFilter(this);
    hide();
}

void CountdownOverlay::setNumber(int number) {
    m_number = number;
    if (number <= 0) {
        hide();
        return;
    }
    place();
    show();
    raise();
    update();
}

void CountdownOverlay::setBackground(const QColor& colour) {
    m_background = colour;
    update();
}

bool CountdownOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void CountdownOverlay::place() {
    const QWidget* area = parentWidget();
    move(area->width() - kWidth, area->height() - kBottomOffset);
}

void CountdownOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(67); // 50 points at the 96 dpi the layout was drawn for
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::red);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, QString::number(m_number));
}
