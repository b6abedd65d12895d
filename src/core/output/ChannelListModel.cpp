#include "output/ChannelListModel.h"

#include "output/FormatParser.h"
#include "text/Cp1251.h"

int ChannelListRow::userCount() const {
    bool ok = false;
    const int count = users.toInt(&ok);
    return ok ? count : -1;
}

ChannelListModel::ChannelListModel(QObject* parent) : QAbstractTableModel(parent) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &ChannelListModel::flush);
}

int ChannelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ChannelListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChannelListRow& r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ChannelColumn:
            return Cp1251::toUnicode(r.channel);
        case UsersColumn:
            return Cp1251::toUnicode(r.users);
        default:
            return Cp1251::toUnicode(FormatParser::strip(r.topic));
        }
    case Qt::ToolTipRole:
        return index.column() == TopicColumn ? QVariant(Cp1251::toUnicode(FormatParser::strip(r.topic))) : QVariant();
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

void ChannelListModel::clear() {
    m_pending.clear();
    m_flushTimer.stop();
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ChannelListModel::append(ChannelListRow row) {
    m_pending.append(std::move(row));
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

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
