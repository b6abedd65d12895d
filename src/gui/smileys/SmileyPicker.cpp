/*
 * Shows the smiley set's pictures in a popup grid, nine per row, from which a click or a digit key
 * picks one. PickerGrid only paints. The picker filters the grid's mouse events: a move shows the
 * hovered picture's code as a tooltip, and a press chooses. The picker takes digit keys itself.
 * Choosing closes the popup, and codeChosen then carries the picture's first code.
 */
#include "SmileyPicker.h"

#include "SmileyPictures.h"
#include "frame/DigitKeys.h"
#include "text/Text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Keeps references to the picker and the pictures, so both must outlive the grid.
class PickerGrid : public QWidget {
public:
    PickerGrid(const SmileyPicker& picker, const SmileyPictures& pictures, QWidget* parent)
        : QWidget(parent), m_picker(picker), m_pictures(pictures) {
        setObjectName(QStringLiteral("SmileyGrid"));
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        const QSize cell = m_picker.cellSize();
        // Pictures fill the grid row by row: picture 11 is in column 2, row 1.
        for (int picture = 0; picture < m_pictures.set().pictureCount(); ++picture) {
            const QPixmap& pixmap = m_pictures.pixmap(picture);
            const int column = picture % SmileyPicker::kColumns;
            const int row = picture / SmileyPicker::kColumns;
            // The picture may have more pixels than it covers (a HiDPI screen).
            const QSize size = pixmap.deviceIndependentSize().toSize();
            const QPoint corner(column * cell.width() + (cell.width() - size.width()) / 2,
                                row * cell.height() + (cell.height() - size.height()) / 2);
            painter.drawPixmap(corner, pixmap);
        }
    }

private:
    const SmileyPicker& m_picker;
    const SmileyPictures& m_pictures;
};

} // namespace

SmileyPicker::SmileyPicker(const SmileyPictures& pictures, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_pictures(pictures) {
    setObjectName(QStringLiteral("Form3"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_grid = new PickerGrid(*this, pictures, m_scroll);
    m_grid->installEventFilter(this);
    m_scroll->setWidget(m_grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_scroll);
}

QSize SmileyPicker::cellSize() const {
    // Each cell is as large as the widest and the tallest picture. The floor of 1 keeps the
    // divisions in pictureAt() from dividing by zero.
    return {std::max(1, m_pictures.set().maxWidth()), std::max(1, m_pictures.set().maxHeight())};
}

int SmileyPicker::rows() const {
    // Rounds up: 20 pictures make (20 + 8) / 9 = 3 rows.
    return (m_pictures.set().pictureCount() + kColumns - 1) / kColumns;
}

void SmileyPicker::showAt(const QPoint& topLeft) {
    const QSize cell = cellSize();
    const int columns = std::min(kColumns, std::max(1, m_pictures.set().pictureCount()));
    m_grid->setFixedSize(columns * cell.width(), std::max(1, rows()) * cell.height());
    QPalette p = palette();
    // The cells show the background the pictures were prepared on, so their filled corners blend
    // in.
    p.setColor(QPalette::Base, m_pictures.background());
    p.setColor(QPalette::Window, m_pictures.background());
    setPalette(p);
    setAutoFillBackground(true);
    m_grid->setPalette(p);
    m_scroll->viewport()->setAutoFillBackground(false);
    if (rows() > 3) {
        // Three rows show; the rest scrolls.
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        resize(kColumns * cell.width() + 21, 3 * cell.height() + 21);
    } else {
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The 6 is the layout's 3-pixel margin on each side.
        resize(m_grid->width() + 6, m_grid->height() + 6);
    }
    move(topLeft);
    show();
    // Focus brings the digit and Escape keys to keyPressEvent().
    setFocus();
}

int SmileyPicker::pictureAt(const QPoint& gridPoint) const {
    const QSize cell = cellSize();
    // Negative points are refused before dividing. Integer division truncates toward zero, so -5 /
    // 19 would otherwise land in the first cell.
    if (gridPoint.x() < 0 || gridPoint.y() < 0)
        return -1;
    // With 19-pixel cells, the point (40, 20) is column 2, row 1, which is picture 11.
    const int column = gridPoint.x() / cell.width();
    const int row = gridPoint.y() / cell.height();
    if (column >= kColumns)
        return -1;
    const int picture = row * kColumns + column;
    return picture < m_pictures.set().pictureCount() ? picture : -1;
}

int SmileyPicker::pictureForKey(int digit, Qt::KeyboardModifiers modifiers) const {
    if (digit < 1 || digit > 9)
        return -1;
    // Shift wins when both modifiers are held. Alt+3 gives row 1, and 9 + 3 - 1 = picture 11.
    const int row = (modifiers & Qt::ShiftModifier) ? 2 : (modifiers & Qt::AltModifier) ? 1 : 0;
    const int picture = row * kColumns + digit - 1;
    return picture < m_pictures.set().pictureCount() ? picture : -1;
}

int SmileyPicker::digitOfKey(int key, quint32 nativeScanCode) {
    const int digit = DigitKeys::digitOf(key, nativeScanCode);
    return digit >= 1 ? digit : 0;
}

void SmileyPicker::choose(int picture) {
    QToolTip::hideText();
    // The popup closes before the signal; an index out of range closes it without one.
    close();
    if (picture >= 0 && picture < m_pictures.set().pictureCount())
        emit codeChosen(m_pictures.set().firstCode(picture));
}

void SmileyPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        QToolTip::hideText();
        close();
        return;
    }
    const int digit = DigitKeys::digitOf(*event);
    // Other keys are ignored, and a digit with no picture leaves the picker open.
    if (digit < 1)
        return;
    const int picture = pictureForKey(digit, event->modifiers());
    if (picture >= 0)
        choose(picture);
}

bool SmileyPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_grid)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        const int picture = pictureAt(move->position().toPoint());
        // The tooltip changes only when the cell under the cursor changes, not on every move.
        if (picture != m_hovered) {
            m_hovered = picture;
            QToolTip::hideText();
            if (picture >= 0)
                QToolTip::showText(move->globalPosition().toPoint() + QPoint(9, 16),
                                   Text::toUnicode(m_pictures.set().firstCode(picture)), m_grid);
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // A press on an empty cell closes the picker without a choice.
        const int picture = pictureAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (picture >= 0)
            choose(picture);
        else
            close();
        return true;
    }
    // Other grid events, painting among them, go on to the grid.
    return false;
}
