/*
 * Keeps the rows of a server's channel list for a table view and sorts, searches and saves them.
 * Appended rows wait in m_pending until a zero-interval single-shot timer calls flush(), which
 * inserts them all with one begin/endInsertRows pair. data(), findTopic() and saveTo() read only
 * m_rows, so queued rows stay invisible to them until a flush. sortBy() flushes first,
 * stable-sorts a list of row numbers, then moves the rows and remaps persistent indexes within one
 * layout change.
 */
#include "output/ChannelListModel.h"

#include "output/FormatParser.h"
#include "text/Text.h"

#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <numeric>
#include <vector>

// toInt fails on text such as "12a" or an empty field, so such a row gets -1 and sorts below every
// real count.
int ChannelListRow::userCount() const {
    bool ok = false;
    const int count = users.toInt(&ok);
    return ok ? count : -1;
}

// With interval 0 the timeout comes on the next turn of the event loop, after the current batch of
// append() calls has run.
ChannelListModel::ChannelListModel(QObject* parent) : QAbstractTableModel(parent) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &ChannelListModel::flush);
}

// A flat table: no index has children.
int ChannelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ChannelListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    // Rows still in m_pending lie past m_rows.size() and give nothing.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChannelListRow& r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ChannelColumn:
            return Text::toUnicode(r.channel);
        case UsersColumn:
            return Text::toUnicode(r.users);
        default:
            // Reached for TopicColumn; the topic is shown with its formatting codes removed.
            return Text::toUnicode(FormatParser::strip(r.topic));
        }
    case Qt::ToolTipRole:
        // The tooltip repeats the stripped topic so a topic cut off by the column width can still
        // be read in full.
        return index.column() == TopicColumn ? QVariant(Text::toUnicode(FormatParser::strip(r.topic))) : QVariant();
    case TopicBytesRole:
        return index.column() == TopicColumn ? QVariant(r.topic) : QVariant();
    default:
        return {};
    }
}

QVariant ChannelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ChannelColumn:
        return QStringLiteral("Channel");
    case UsersColumn:
        return QStringLiteral("Users");
    default:
        return QStringLiteral("Topic");
    }
}

// Dropping the queue and stopping the timer keeps rows of an earlier listing from arriving after
// the clear; an empty model is left alone so views see no needless reset.
void ChannelListModel::clear() {
    m_pending.clear();
    m_flushTimer.stop();
    std::fill(std::begin(m_sortMarks), std::end(m_sortMarks), false);
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// The needle is folded once, each topic at every comparison. The search wraps: with 5 rows and
// from = 3 the rows tried are 3, 4, 0, 1, 2; a from outside 0..count-1 starts at row 0.
int ChannelListModel::findTopic(const QByteArray& text, bool matchCase, int from) const {
    const int count = int(m_rows.size());
    if (text.isEmpty() || count == 0)
        return -1;
    const QByteArray needle = matchCase ? text : Text::folded(text);
    const int start = from >= 0 && from < count ? from : 0;
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        const QByteArray& topic = m_rows.at(row).topic;
        if ((matchCase ? topic : Text::folded(topic)).contains(needle))
            return row;
    }
    return -1;
}

// The timer is started only when idle, so every row appended in one turn of the event loop goes in
// with a single flush.
void ChannelListModel::append(ChannelListRow row) {
    m_pending.append(std::move(row));
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

// Stopping the timer lets a direct call cancel the pending timeout. With 3 rows shown and 2
// queued, rows 3..4 are announced.
void ChannelListModel::flush() {
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(m_pending.size()) - 1);
    m_rows.append(m_pending);
    m_pending.clear();
    endInsertRows();
}

// UsersColumn unmarked: ascending is false, so the sort is descending (most users first) and the
// mark is set; the next choice sorts ascending. For the other columns an unmarked choice sorts
// ascending.
void ChannelListModel::chooseSort(Column column) {
    const bool marked = m_sortMarks[column];
    const bool ascending = column == UsersColumn ? marked : !marked;
    m_sortMarks[column] = !marked;
    sortBy(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ChannelListModel::sortBy(Column column, Qt::SortOrder order) {
    // Flushing first lets queued rows take part in the sort and ensures every persistent index
    // refers to a row of m_rows.
    flush();
    if (m_rows.size() < 2)
        return;
    // A strict weak order whatever the rows hold: a comparison that is not
    // one is undefined behaviour in a sort. Ties keep their order.
    const auto less = [this, column](int a, int b) {
        const ChannelListRow& x = m_rows.at(a);
        const ChannelListRow& y = m_rows.at(b);
        switch (column) {
        case UsersColumn:
            return x.userCount() < y.userCount();
        case TopicColumn:
            return Text::compareIgnoreCase(x.topic, y.topic) < 0;
        default:
            return Text::compareIgnoreCase(x.channel, y.channel) < 0;
        }
    };
    // Row numbers are sorted rather than rows: ranked[i] is the old row that goes to position i,
    // and newRowOf below is its inverse.
    std::vector<int> ranked(m_rows.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    if (order == Qt::AscendingOrder)
        std::stable_sort(ranked.begin(), ranked.end(), less);
    else
        std::stable_sort(ranked.begin(), ranked.end(), [&less](int a, int b) { return less(b, a); });

    // Views must hear of the change before m_rows is touched; layoutChanged follows only after the
    // persistent indexes are moved.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<ChannelListRow> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newRowOf(m_rows.size());
    for (int i = 0; i < int(ranked.size()); ++i) {
        // ranked is a permutation, so each old row is moved from exactly once.
        sorted.append(std::move(m_rows[ranked[i]]));
        newRowOf[ranked[i]] = i;
    }
    m_rows = std::move(sorted);
    // Selections and the current row stay on their channel.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newRowOf[index.row()], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// QSaveFile writes to a temporary file and replaces the target only on commit(), which returns
// false if any write failed. An empty list returns before any file is created; queued rows are not
// saved.
bool ChannelListModel::saveTo(const QString& path, const QByteArray& serverEntry, const QDateTime& now) const {
    if (m_rows.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The header time uses the user's system locale in short format.
    const QLocale locale = QLocale::system();
    QByteArray text = serverEntry + ' ' +
                      Text::fromUnicode(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                          locale.toString(now.time(), QLocale::ShortFormat)) +
                      "\r\n";
    for (const ChannelListRow& row : m_rows) {
        text += row.channel + ' ' + row.users + ' ' + row.topic + "\r\n";
        // The text is handed to the file once it reaches 64 KiB, so the buffer never holds the
        // whole list.
        if (text.size() >= (1 << 16)) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
    return file.commit();
}
