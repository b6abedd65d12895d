#pragma once

#include <QListWidget>

class NickList;

// Shows a channel's members in the order the model keeps; rebuilt once per
// change announcement, so a names reply of a big channel redraws once.
class NickListView : public QListWidget {
    Q_OBJECT
public:
    explicit NickListView(NickList* model, QWidget* parent = nullptr);

    NickList* model() const { return m_model; }
    // The display text of the selected entry, empty when none.
    QByteArray selectedEntry() const;

private:
    void rebuild();

    NickList* m_model;
};
