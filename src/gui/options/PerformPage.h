#pragma once

#include <QWidget>

class OptionsModel;
class QLabel;
class QPlainTextEdit;

// The "Perform" page: the commands run after connecting.
class PerformPage : public QWidget {
    Q_OBJECT
public:
    PerformPage(OptionsModel& model, QWidget* parent = nullptr);

signals:
    // Esc in the command text cancels the dialog, as everywhere else in it.
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshWarning();

    OptionsModel& m_model;
    QPlainTextEdit* m_commands;
    QLabel* m_warning;
};
