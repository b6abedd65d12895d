#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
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

    void clear();
    // Queued; inserted on the next turn of the event loop or by flush().
    void append(ChannelListRow row);
    void flush();

private:
    QList<ChannelListRow> m_rows;
    QList<ChannelListRow> m_pending;
    QTimer m_flushTimer;
};
