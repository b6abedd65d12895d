#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>

class NickList;

// Shows a channel's members in the order the model keeps; rebuilt once per
// change announcement, so a names reply of a big channel redraws once. The
// selected member and the scroll position survive a rebuild.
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
    // The texts as shown. When the model announces a change it has already
    // changed, so what the user selected is looked up here, not in the model.
    QList<QByteArray> m_shown;
};
