#pragma once

#include <QWidget>

class OptionsList;
class QLineEdit;
class QListWidget;
class QToolButton;

// An edited list of the Options dialog: the edit for a new entry, the Add
// and Remove buttons and the sorted list. Clicking an item copies it into
// the edit; Del removes the current item.
class ListEditor : public QWidget {
    Q_OBJECT
public:
    struct Names {
        const char* edit;
        const char* add;
        const char* remove;
        const char* list;
    };
    enum class Selection { Single, Multiple };

    ListEditor(OptionsList& list, Names names, Selection selection, int maxLength, QWidget* parent = nullptr);

    QLineEdit* editField() const { return m_edit; }
    QListWidget* listWidget() const { return m_list; }
    void addTyped();
    void removeCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild(int current);
    void followSelection();

    OptionsList& m_model;
    Selection m_selection;
    QLineEdit* m_edit;
    QToolButton* m_add;
    QToolButton* m_remove;
    QListWidget* m_list;
    bool m_rebuilding = false;
};
