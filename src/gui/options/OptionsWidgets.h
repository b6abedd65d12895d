#pragma once

#include <QByteArray>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QString;
class QWidget;

// The small makers every page of the Options dialog uses: a control with
// its object name and caption, bound to the working copy it edits. A bound
// control writes its value into the working copy at every change.
class OptionsWidgets {
public:
    static QCheckBox* check(QWidget* parent, const char* objectName, const char* caption, bool* value);
    // `maxLength` 0: no limit. `secret` shows "*" for every character.
    static QLineEdit* edit(QWidget* parent, const char* objectName, QByteArray* value, int maxLength,
                           bool secret = false);
    // A drop-down list whose current row is `*value`.
    static QComboBox* choice(QWidget* parent, const char* objectName, const QStringList& items, int* value);
    static QGroupBox* group(QWidget* parent, const char* objectName, const char* caption);
};
