/*
 * Creates the Qt controls the Options pages are built from, each parented to the given widget and
 * carrying its object name and Latin-1 caption. When a value pointer is given, the control starts
 * from that value and a lambda writes every change back into it. The connection's context is the
 * control itself, so the binding ends when the control is destroyed, and the pointed-to value must
 * live at least as long as the control.
 */
#include "OptionsWidgets.h"

#include "text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

QCheckBox* OptionsWidgets::check(QWidget* parent, const char* objectName, const char* caption, bool* value) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(objectName));
    // A null pointer leaves the box unbound, and the caller sets its state itself, as the folder
    // boxes of the "Other" page do.
    if (value) {
        box->setChecked(*value);
        QObject::connect(box, &QCheckBox::toggled, box, [value](bool on) { *value = on; });
    }
    return box;
}

QLineEdit* OptionsWidgets::edit(QWidget* parent, const char* objectName, QByteArray* value, int maxLength,
                                bool secret) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(QString::fromLatin1(objectName));
    if (maxLength > 0)
        line->setMaxLength(maxLength);
    if (secret)
        line->setEchoMode(QLineEdit::Password);
    if (value) {
        // The stored bytes pass through Text in both directions, so each keystroke re-encodes the
        // whole line into the working copy.
        line->setText(Text::toUnicode(*value));
        QObject::connect(line, &QLineEdit::textChanged, line,
                         [value](const QString& text) { *value = Text::fromUnicode(text); });
    }
    return line;
}

QComboBox* OptionsWidgets::choice(QWidget* parent, const char* objectName, const QStringList& items, int* value) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->addItems(items);
    if (value) {
        // A stored index outside the list shows row 0. For example, 5 with three items shows row
        // 0, and the stored 5 stays until the user picks a row.
        box->setCurrentIndex(*value >= 0 && *value < items.size() ? *value : 0);
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [value](int index) {
            // The combo box reports -1 when it has no current row, for example after being
            // cleared, and that is never written back.
            if (index >= 0)
                *value = index;
        });
    }
    return box;
}

QGroupBox* OptionsWidgets::group(QWidget* parent, const char* objectName, const char* caption) {
    auto* box = new QGroupBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}
