/*
 * Pairs a QListWidget with an OptionsList. The model holds the entries, their selected marks and
 * the current index; the widget is rebuilt from it after each add or remove. Changes flow back
 * through followSelection for marks and currentRowChanged for the current row. The m_rebuilding
 * flag mutes both while rebuild refills the widget, so clearing it does not wipe the model's
 * marks. Enter in the edit and Delete in the list go through eventFilter to addTyped and
 * removeCurrent.
 */
#include "ListEditor.h"

#include "options/OptionsList.h"
#include "text/Text.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

ListEditor::ListEditor(OptionsList& list, Names names, Selection selection, int maxLength, QWidget* parent)
    : QWidget(parent), m_model(list), m_selection(selection) {
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::fromLatin1(names.edit));
    m_edit->setMaxLength(maxLength);
    m_add = new QToolButton(this);
    m_add->setObjectName(QString::fromLatin1(names.add));
    m_add->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    m_add->setText(QStringLiteral("+"));
    m_add->setToolTip(QStringLiteral("Add"));
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QString::fromLatin1(names.remove));
    m_remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    m_remove->setText(QStringLiteral("-"));
    m_remove->setToolTip(QStringLiteral("Remove"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::fromLatin1(names.list));
    // A click toggles one channel's mark: a plain click must not clear the
    // other channels joined on connect.
    m_list->setSelectionMode(selection == Selection::Multiple ? QAbstractItemView::MultiSelection
                                                              : QAbstractItemView::SingleSelection);
    // Lets eventFilter catch Delete on the list.
    m_list->installEventFilter(this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit, 0, 0);
    layout->addWidget(m_add, 0, 1);
    layout->addWidget(m_remove, 0, 2);
    layout->addWidget(m_list, 1, 0, 1, 3);

    connect(m_add, &QToolButton::clicked, this, &ListEditor::addTyped);
    // Lets eventFilter catch Enter in the edit.
    m_edit->installEventFilter(this);
    connect(m_remove, &QToolButton::clicked, this, &ListEditor::removeCurrent);
    // A click copies the entry's text into the edit, ready to be changed and added again.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { m_edit->setText(item->text()); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ListEditor::followSelection);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rebuilding)
            m_model.setCurrent(row);
    });
    rebuild(m_model.current());
}

// Refills the widget from the model and makes current the given row. In single-choice mode,
// ClearAndSelect also marks that row. NoUpdate leaves a several-choice list's marks as the model
// had them.
void ListEditor::rebuild(int current) {
    m_rebuilding = true;
    m_list->clear();
    for (int i = 0; i < m_model.count(); ++i) {
        auto* item = new QListWidgetItem(Text::toUnicode(m_model.item(i).text), m_list);
        item->setSelected(m_model.item(i).selected);
    }
    // Set directly on the model, because the currentRowChanged handler is muted while the flag is
    // up.
    m_model.setCurrent(current);
    if (current >= 0)
        m_list->setCurrentRow(current, m_selection == Selection::Single ? QItemSelectionModel::ClearAndSelect
                                                                        : QItemSelectionModel::NoUpdate);
    m_rebuilding = false;
    if (m_selection == Selection::Single)
        m_model.selectOnly(current);
}

// Copies every row's selected state into the model; skipped during rebuild, whose clearing would
// report every row unselected.
void ListEditor::followSelection() {
    if (m_rebuilding)
        return;
    for (int i = 0; i < m_list->count(); ++i)
        m_model.setSelected(i, m_list->item(i)->isSelected());
}

void ListEditor::addTyped() {
    // A negative result means nothing was added; the typed text then stays in the edit.
    const int at = m_model.add(Text::fromUnicode(m_edit->text()));
    if (at < 0)
        return;
    m_edit->clear();
    // The current entry stays the chosen one; a list without one takes the
    // new entry.
    rebuild(m_model.current() >= 0 ? m_model.current() : at);
}

void ListEditor::removeCurrent() {
    // An empty result means nothing was removed. Otherwise it is the row to make current, which is
    // negative when none is left.
    const std::optional<int> next = m_model.remove(m_list->currentRow());
    if (!next)
        return;
    // One choice lists select the neighbour; marks of a several-choice list
    // stay as they were.
    if (*next >= 0 && m_selection == Selection::Single)
        m_model.setSelected(*next, true);
    rebuild(*next);
}

bool ListEditor::eventFilter(QObject* watched, QEvent* event) {
    // Enter adds what was typed; it must not reach the dialog's OK.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addTyped();
            return true;
        }
    }
    // Delete removes the current entry and is consumed.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeCurrent();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
