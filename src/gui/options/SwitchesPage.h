#pragma once

#include <QWidget>

class QVBoxLayout;

// A page of the Options dialog that is one group of check boxes ("Misc",
// "Security"), each bound to a switch of the working copy.
class SwitchesPage : public QWidget {
    Q_OBJECT
public:
    struct Switch {
        const char* objectName;
        const char* caption;
        bool* value;
        const char* hint = nullptr;
    };

    SwitchesPage(const char* objectName, const char* groupName, const char* groupCaption,
                 std::initializer_list<Switch> switches, QWidget* parent = nullptr);

    // Where a page adds what is not a check box.
    QVBoxLayout* groupLayout() const { return m_groupLayout; }

private:
    QVBoxLayout* m_groupLayout;
};
