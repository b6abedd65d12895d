/*
 * Builds a page from a list of Switch entries: one bound check box per entry, in list order,
 * inside a single group box, with the entry's hint as tooltip when given. A trailing stretch keeps
 * the group at the top, and the kept group layout lets a caller add further controls below the
 * boxes.
 */
#include "SwitchesPage.h"

#include "OptionsWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

SwitchesPage::SwitchesPage(const char* objectName, const char* groupName, const char* groupCaption,
                           std::initializer_list<Switch> switches, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(this);
    QGroupBox* group = OptionsWidgets::group(this, groupName, groupCaption);
    m_groupLayout = new QVBoxLayout(group);
    for (const Switch& s : switches) {
        QCheckBox* box = OptionsWidgets::check(group, s.objectName, s.caption, s.value);
        if (s.hint)
            box->setToolTip(QString::fromLatin1(s.hint));
        m_groupLayout->addWidget(box);
    }
    layout->addWidget(group);
    layout->addStretch();
}
