#include "dialogs/ColourPickerDialog.h"

#include "frame/DigitKeys.h"
#include "output/Palette.h"
#include "text/Text.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The cells' object names for the numbers 0..15, as the window has them.
const char* const kCellNames[Palette::Count] = {"Edit1",  "Edit2",  "Edit3",  "Edit4",  "Edit5",  "Edit6",
                                                "Edit7",  "Edit8",  "Edit16", "Edit15", "Edit14", "Edit13",
                                                "Edit12", "Edit11", "Edit10", "Edit9"};
} // namespace

ColourPickerDialog::ColourPickerDialog(ColourPickerModel::Mode mode, Settings& settings, const LanguageTexts& language,
                                       QWidget* parent)
    : QDialog(parent, Qt::Tool), m_model(mode, settings), m_language(language) {
    setObjectName(QStringLiteral("Form6"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(Text::toUnicode(m_model.caption(language)));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    for (int number = 0; number < Palette::Count; ++number) {
        auto* cell = new QLineEdit(QString::number(number), this);
        cell->setObjectName(QString::fromLatin1(kCellNames[number]));
        cell->setReadOnly(true);
        cell->setFocusPolicy(Qt::NoFocus);
        cell->setFixedSize(22, 24);
        cell->setAlignment(Qt::AlignCenter);
        cell->setFont(font);
        cell->setCursor(Qt::PointingHandCursor);
        // Cell 7 and 14 as the picker has always drawn them.
        const QColor colour = number == 7    ? QColor(255, 128, 0)
                              : number == 14 ? QColor(96, 96, 96)
                                             : QColor::fromRgb(Palette::colour(number));
        QPalette p = cell->palette();
        p.setColor(QPalette::Base, colour);
        if (number != 0 && number != 15)
            p.setColor(QPalette::Text, number < 8 ? Qt::white : Qt::black);
        cell->setPalette(p);
        cell->installEventFilter(this);
        grid->addWidget(cell, number / 8, number % 8);
        m_cells.append(cell);
    }
    setFixedSize(sizeHint());
}

void ColourPickerDialog::choose(int number) {
    const ColourPickerModel::Step step = m_model.choose(number);
    if (!step.insert.isEmpty())
        emit insertRequested(step.insert);
    if (step.close) {
        accept();
        return;
    }
    setWindowTitle(Text::toUnicode(m_model.caption(m_language)));
}

void ColourPickerDialog::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Escape) {
        if (!shift)
            reject();
        return;
    }
    const int colour = ColourPickerModel::colourForDigit(DigitKeys::digitOf(*event), shift);
    if (colour >= 0)
        choose(colour);
}

bool ColourPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const int number = int(m_cells.indexOf(qobject_cast<QLineEdit*>(watched)));
        if (number >= 0) {
            choose(number);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
