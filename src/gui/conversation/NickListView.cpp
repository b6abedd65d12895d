#include "conversation/NickListView.h"

#include "output/NickList.h"
#include "text/Text.h"

#include <QScrollBar>

NickListView::NickListView(NickList* model, QWidget* parent) : QListWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("ListBox1"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(m_model, &NickList::reset, this, &NickListView::rebuild);
    connect(m_model, &NickList::rowInserted, this, &NickListView::insertRow);
    connect(m_model, &NickList::rowRemoved, this, &NickListView::removeRow);
    connect(m_model, &NickList::rowMoved, this, &NickListView::moveRow);
    rebuild();
}

QByteArray NickListView::selectedEntry() const {
    const int row = currentRow();
    if (row < 0 || row >= m_shown.size() || !currentItem() || !currentItem()->isSelected())
        return {};
    return m_shown.at(row);
}

void NickListView::rebuild() {
    const QByteArray selected = selectedEntry();
    const int scroll = verticalScrollBar()->value();
    setUpdatesEnabled(false);
    clear();
    m_shown.clear();
    m_shown.reserve(m_model->count());
    QStringList texts;
    texts.reserve(m_model->count());
    for (const NickEntry& entry : m_model->entries()) {
        m_shown.append(entry.text);
        texts.append(Text::toUnicode(entry.text));
    }
    addItems(texts);
    for (int row = 0; row < m_model->count(); ++row)
        showAway(item(row), m_model->at(row).away);
    if (!selected.isEmpty()) {
        // The same text first; a member whose prefix or case changed is still
        // the member that was selected.
        qsizetype row = m_shown.indexOf(selected);
        if (row < 0)
            row = m_model->indexOfMember(m_model->withoutPrefix(selected));
        if (row >= 0)
            setCurrentRow(int(row));
    }
    // Selecting scrolls to the entry; the list stays where the user left it.
    verticalScrollBar()->setValue(scroll);
    setUpdatesEnabled(true);
}

void NickListView::showAway(QListWidgetItem* item, bool away) {
    if (!item)
        return;
    // The palette's own grey for what cannot be used right now, so dark and
    // light schemes both read.
    if (away)
        item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

void NickListView::insertRow(int row) {
    const int scroll = verticalScrollBar()->value();
    const QByteArray& text = m_model->at(row).text;
    m_shown.insert(row, text);
    insertItem(row, Text::toUnicode(text));
    showAway(item(row), m_model->at(row).away);
    verticalScrollBar()->setValue(scroll);
}

void NickListView::removeRow(int row) {
    const int scroll = verticalScrollBar()->value();
    const bool wasSelected = !selectedEntry().isEmpty() && currentRow() == row;
    m_shown.removeAt(row);
    delete takeItem(row);
    // The view would move the selection to a neighbour, who was not chosen.
    if (wasSelected)
        clearSelection();
    verticalScrollBar()->setValue(scroll);
}

void NickListView::moveRow(int from, int to) {
    const bool wasSelected = !selectedEntry().isEmpty() && currentRow() == from;
    const int scroll = verticalScrollBar()->value();
    QListWidgetItem* item = takeItem(from);
    m_shown.removeAt(from);
    const QByteArray& text = m_model->at(to).text;
    item->setText(Text::toUnicode(text));
    m_shown.insert(to, text);
    showAway(item, m_model->at(to).away);
    insertItem(to, item);
    if (wasSelected)
        setCurrentRow(to);
    verticalScrollBar()->setValue(scroll);
}
