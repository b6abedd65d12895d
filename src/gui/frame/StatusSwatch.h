#pragma once

#include <QWidget>

// Status bar panel 0: the line colours typed text is sent with.
class StatusSwatch : public QWidget {
    Q_OBJECT
public:
    explicit StatusSwatch(QWidget* parent = nullptr);
    void setColours(int foreColor, int backColor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_fore = -1;
    int m_back = -1;
    int m_barHeight = 0;
};
