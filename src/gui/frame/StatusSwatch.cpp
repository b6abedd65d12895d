#include "frame/StatusSwatch.h"

#include "output/Palette.h"
#include "output/StatusPanels.h"

#include <QPainter>

StatusSwatch::StatusSwatch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusPanel0"));
    setFixedWidth(StatusPanels::kWidths[0]);
    setToolTip(QStringLiteral("Line color"));
}

void StatusSwatch::setColours(int foreColor, int backColor) {
    m_fore = foreColor;
    m_back = backColor;
    update();
}

void StatusSwatch::paintEvent(QPaintEvent*) {
    if (m_barHeight == 0)
        m_barHeight = height();
    QPainter painter(this);
    const StatusPanels::Swatch swatch = StatusPanels::swatch(rect(), m_barHeight);
    const auto brush = [this](int number) {
        return Palette::isColourNumber(number) ? QBrush(QColor::fromRgb(Palette::colour(number)))
                                               : palette().brush(QPalette::Window);
    };
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(brush(m_back));
    painter.drawRect(swatch.back);
    painter.setBrush(brush(m_fore));
    painter.drawRect(swatch.fore);
}
