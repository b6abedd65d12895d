#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

class ChannelListModel;
struct Settings;

// Draws a topic with its colour, bold and underline codes.
class TopicDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TopicDelegate(const Settings& settings, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const Settings& m_settings;
};

// The channel list tab's grid: channel, users and topic, one row per
// channel, whole-row selection, the topic drawn with its formatting.
class ChannelListView : public QTableView {
    Q_OBJECT
public:
    ChannelListView(ChannelListModel* model, const Settings& settings, QWidget* parent = nullptr);
    void applyScheme(const Settings& settings);

signals:
    // A double click: join the channel of that row.
    void joinRequested(const QByteArray& channel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChannelListModel* m_model;
};
