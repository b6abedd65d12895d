#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Find": a text and two options; each "Find Next" searches forward from
// where the last match ended. Modeless, so the conversation stays usable.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString text() const;
    bool matchCase() const;
    bool wholeWord() const;
    QLineEdit* field() const { return m_text; }

signals:
    void findNext();

private:
    QLineEdit* m_text = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_word = nullptr;
};
