#include "NickListView.h"

#include "output/NickList.h"
#include "text/Cp1251.h"

NickListView::NickListView(NickList* model, QWidget* parent) : QListWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("ListBox1"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(m_model, &NickList::changed, this, &NickListView::rebuild);
    rebuild();
}

QByteArray NickListView::selectedEntry() const {
    const int row = currentRow();
    if (row < 0 || row >= m_model->count() || !currentItem() || !currentItem()->isSelected())
        return {};
    return m_model->at(row).text;
}

void NickListView::rebuild() {
    const QByteArray selected = selectedEntry();
    setUpdatesEnabled(false);
    clear();
    QStringList texts;
    texts.reserve(m_model->count());
    for (const NickEntry& entry : m_model->entries())
        texts.append(Cp1251::toUnicode(entry.text));
    addItems(texts);
    if (!selected.isEmpty()) {
        const qsizetype row = m_model->indexOfText(selected);
        if (row >= 0)
            setCurrentRow(int(row));
    }
    setUpdatesEnabled(true);
}
