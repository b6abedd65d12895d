#include "output/ChannelListModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QList<QByteArray> channels(const ChannelListModel& model) {
    QList<QByteArray> out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.row(i).channel);
    return out;
}

void fill(ChannelListModel& model, const QList<ChannelListRow>& rows) {
    for (const ChannelListRow& row : rows)
        model.append(row);
    model.flush();
}

const QList<ChannelListRow> kRows = {
    {"#beta", "5", "second topic"},
    {"#Alpha", "12", "a topic"},
    {"#gamma", "x", "Zebra"},
    {"#delta", "5",
     "\x02"
     "bold"},
    {"#epsilon", "", "middle"},
};

TEST(ChannelListModel, SortByEachColumnWithTheMenuDirections) {
    struct Case {
        const char* name;
        QList<ChannelListModel::Column> chosen;
        QList<QByteArray> order;
    };
    const Case cases[] = {
        {"name A..Z", {ChannelListModel::ChannelColumn}, {"#Alpha", "#beta", "#delta", "#epsilon", "#gamma"}},
        {"name again: Z..A",
         {ChannelListModel::ChannelColumn, ChannelListModel::ChannelColumn},
         {"#gamma", "#epsilon", "#delta", "#beta", "#Alpha"}},
        // Most users first; ties keep their order; no number counts as -1.
        {"users", {ChannelListModel::UsersColumn}, {"#Alpha", "#beta", "#delta", "#gamma", "#epsilon"}},
        {"users again: fewest first",
         {ChannelListModel::UsersColumn, ChannelListModel::UsersColumn},
         {"#gamma", "#epsilon", "#beta", "#delta", "#Alpha"}},
        {"topic, codes and all", {ChannelListModel::TopicColumn}, {"#delta", "#Alpha", "#epsilon", "#beta", "#gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelListModel model;
        fill(model, kRows);
        for (const ChannelListModel::Column column : c.chosen)
            model.chooseSort(column);
        EXPECT_EQ(channels(model), c.order);
        EXPECT_EQ(model.isSortMarked(c.chosen.first()), c.chosen.size() % 2 == 1);
    }
}

TEST(ChannelListModel, ALargeSortIsOneLayoutChangeAndSelectionsFollowTheirRow) {
    ChannelListModel model;
    QList<ChannelListRow> rows;
    for (int i = 0; i < 50000; ++i)
        rows.append({"#c" + QByteArray::number(i), i % 7 == 0 ? "n/a" : QByteArray::number(i % 1000), "t"});
    fill(model, rows);
    const QPersistentModelIndex held = model.index(49999, 0);
    int layouts = 0;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.chooseSort(ChannelListModel::UsersColumn);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(resets, 0);
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(model.row(held.row()).channel, "#c49999");
    for (int i = 1; i < model.rowCount(); ++i)
        ASSERT_GE(model.row(i - 1).userCount(), model.row(i).userCount()) << i;
}

TEST(ChannelListModel, SavedListHasTheServerLineThenOneLinePerRowInOrder) {
    QTemporaryDir dir;
    ChannelListModel model;
    const QString path = dir.filePath(QStringLiteral("channels.txt"));
    EXPECT_FALSE(model.saveTo(path, "irc.example:6667", QDateTime::currentDateTime())) << "nothing to save";
    EXPECT_FALSE(QFile::exists(path));

    fill(model, kRows);
    model.chooseSort(ChannelListModel::ChannelColumn);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older, longer file that must go entirely\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    old.close();
    ASSERT_TRUE(model.saveTo(path, "irc.example:6667", QDateTime(QDate(2026, 12, 13), QTime(3, 4))));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("irc.example:6667 ")) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith('\r'));
    EXPECT_EQ(lines[1], "#Alpha 12 a topic\r");
    EXPECT_EQ(lines[3], "#delta 5 \x02"
                        "bold\r");
    EXPECT_EQ(lines[4], "#epsilon  middle\r");
    EXPECT_EQ(lines[6], "");

    // A folder where the file should be: refused, and said so.
    EXPECT_FALSE(model.saveTo(dir.path(), "irc.example:6667", QDateTime::currentDateTime()));
}

} // namespace
