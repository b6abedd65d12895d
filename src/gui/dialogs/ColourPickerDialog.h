#pragma once

#include "input/ColourPickerModel.h"

#include <QDialog>
#include <QList>

class LanguageTexts;
class QLineEdit;

// "Colors": the 16 palette colours as numbered cells. Code mode puts a
// colour code at the input line's caret; line-colour mode takes the
// foreground and then the background of typed lines. Shown modal to the
// window without an event loop of its own.
class ColourPickerDialog : public QDialog {
    Q_OBJECT
public:
    ColourPickerDialog(ColourPickerModel::Mode mode, Settings& settings, const LanguageTexts& language,
                       QWidget* parent = nullptr);

    const ColourPickerModel& model() const { return m_model; }
    // The cell showing colour `number`.
    QLineEdit* cell(int number) const { return m_cells.value(number); }
    // What the opener inserts at once (the colour byte in code mode).
    QByteArray openingInsert() const { return m_model.openingInsert(); }
    void choose(int number);

signals:
    void insertRequested(const QByteArray& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColourPickerModel m_model;
    const LanguageTexts& m_language;
    QList<QLineEdit*> m_cells;
};
