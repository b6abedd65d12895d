#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTimer>

// One channel of the server's list.
struct ChannelListRow {
    QByteArray channel;
    QByteArray users; // as the server gave it
    QByteArray topic; // with its formatting codes
    // The count for sorting; -1 when the server's text is no number.
    int userCount() const;
};

// The rows of the channel-list tab. Rows arrive by the ten thousand, so they
// are gathered and inserted once per turn of the event loop (the reader
// yields between its batches): one model signal per batch, not per row.
class ChannelListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ChannelColumn, UsersColumn, TopicColumn, ColumnCount };
    // The raw topic bytes, formatting codes included, for a delegate that draws them.
    static constexpr int TopicBytesRole = Qt::UserRole + 1;

    explicit ChannelListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const ChannelListRow& row(int index) const { return m_rows.at(index); }
    // Rows in the model and waiting to go in.
    int totalRows() const { return int(m_rows.size() + m_pending.size()); }

    // "Sort by": choosing a column sorts by it in the direction its own mark
    // gives, then flips the mark. Names and topics go A..Z without a mark,
    // users most first.
    void chooseSort(Column column);
    bool isSortMarked(Column column) const { return m_sortMarks[column]; }
    // A stable sort in one layout change; counts that are no number sort as -1.
    void sortBy(Column column, Qt::SortOrder order);
    // The list as a text file: the server entry and the time, then one line
    // per row in the order shown; replaced whole or not at all. False when
    // there is nothing to save or the file could not be written.
    bool saveTo(const QString& path, const QByteArray& serverEntry, const QDateTime& now) const;

    // Empties the list and forgets the "Sort by" marks: they flip the
    // direction of the rows that were there.
    void clear();
    // The first row from `from` on whose topic holds `text`, going on from
    // the top after the last row; -1 when no row has it.
    int findTopic(const QByteArray& text, bool matchCase, int from) const;
    // Queued; inserted on the next turn of the event loop or by flush().
    void append(ChannelListRow row);
    void flush();

private:
    QList<ChannelListRow> m_rows;
    QList<ChannelListRow> m_pending;
    QTimer m_flushTimer;
    bool m_sortMarks[ColumnCount] = {false, false, false};
};
