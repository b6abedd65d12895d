#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>

class NickList;

// Shows a channel's members in the order the model keeps. A join, part or
// status change touches its one row; a batch (a names reply) rebuilds the
// list once. The selected member and the scroll position survive both.
class NickListView : public QListWidget {
    Q_OBJECT
public:
    explicit NickListView(NickList* model, QWidget* parent = nullptr);

    NickList* model() const { return m_model; }
    // The display text of the selected entry, empty when none.
    QByteArray selectedEntry() const;

private:
    void rebuild();
    void insertRow(int row);
    void removeRow(int row);
    void moveRow(int from, int to);
    void showAway(QListWidgetItem* item, bool away);

    NickList* m_model;
    // The texts as shown. When the model announces a change it has already
    // changed, so what the user selected is looked up here, not in the model.
    QList<QByteArray> m_shown;
};
