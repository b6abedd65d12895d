#include "dialogs/FindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    m_text = new QLineEdit(this);
    m_case = new QCheckBox(QStringLiteral("Match &case"), this);
    m_word = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    next->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), this), 0, 0);
    layout->addWidget(m_text, 0, 1);
    layout->addWidget(m_case, 1, 0, 1, 2);
    layout->addWidget(m_word, 2, 0, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 2);
}

QString FindDialog::text() const {
    return m_text->text();
}

bool FindDialog::matchCase() const {
    return m_case->isChecked();
}

bool FindDialog::wholeWord() const {
    return m_word->isChecked();
}
