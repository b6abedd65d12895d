// The widgets that follow the core models, each on its own.
#include "conversation/NickListView.h"
#include "frame/MultiRowTabBar.h"
#include "output/NickList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// The names n1000 to n1299 sort in number order, so row 200 holds n1200. Showing the view and
// processing events first lays it out, so the scroll bar has a range to hold the value 150. Adding
// a0 ahead of everyone moves n1200 to row 201, and the test checks that the view follows the entry
// rather than the row and keeps its scroll position.
TEST(NickListView, SelectionAndScrollSurviveAMemberJoiningAbove) {
    NickList model;
    QList<QByteArray> names;
    for (int i = 0; i < 300; ++i)
        names << "n" + QByteArray::number(1000 + i);
    model.addMany(names);
    NickListView view(&model);
    view.resize(150, 200);
    view.show();
    QApplication::processEvents();
    view.setCurrentRow(200);
    view.verticalScrollBar()->setValue(150);
    ASSERT_EQ(view.selectedEntry(), "n1200");

    model.add("a0"); // sorts ahead of everyone
    EXPECT_EQ(view.selectedEntry(), "n1200");
    EXPECT_EQ(view.currentItem()->text(), QStringLiteral("n1200"));
    EXPECT_EQ(view.verticalScrollBar()->value(), 150);

    // A member who gains op moves, and stays selected.
    model.setMemberStatus("n1200", 0, true);
    // As the only operator, @n1200 moves to row 0, and the count is 301: the 300 names plus a0.
    EXPECT_EQ(view.selectedEntry(), "@n1200");
    EXPECT_EQ(view.currentItem()->text(), QStringLiteral("@n1200"));
    EXPECT_EQ(view.item(0)->text(), QStringLiteral("@n1200"));
    EXPECT_EQ(view.count(), 301);

    // A rebuild (a names reply) keeps the selection as well.
    model.addMany({"c0", "c1"});
    // Adding c0 and c1 brings the count to 303.
    EXPECT_EQ(view.selectedEntry(), "@n1200");
    EXPECT_EQ(view.count(), 303);

    // Nothing selected: nothing gets selected, and the list does not jump.
    view.clearSelection();
    view.verticalScrollBar()->setValue(100);
    model.add("b0");
    EXPECT_EQ(view.selectedEntry(), "");
    // With no selection, adding b0 must neither select anything nor move the scroll bar from 100.
    EXPECT_EQ(view.verticalScrollBar()->value(), 100);

    // The selected member leaves.
    view.setCurrentRow(int(model.indexOfMember("n1005")));
    model.removeAt(model.indexOfMember("n1005"));
    EXPECT_EQ(view.selectedEntry(), "");
}

// The press is sent straight to the bar at the tab's centre, with the button both as the cause and
// as the held button state.
void press(MultiRowTabBar& bar, int index, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at = bar.tabRect(index).center();
    QMouseEvent event(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
}

// Tabs are server, #a, #b, #c, #d and the press picks up #c at 3. Removing #a moves it to 2.
// Moving tab 3 (#d) to 1 gives server, #d, #b, #c, so #c is now at 3. Removing it leaves no
// source, -1.
TEST(MultiRowTabBar, DragSourceFollowsItsTab) {
    MultiRowTabBar bar;
    for (const char* name : {"server", "#a", "#b", "#c", "#d"})
        bar.insertTab(bar.count(), QString::fromLatin1(name), 2);
    bar.resize(800, 40);
    bar.show();
    QApplication::processEvents();

    press(bar, 3);
    ASSERT_EQ(bar.dragSource(), 3);
    bar.removeTab(1); // lines may close tabs while the drag runs
    EXPECT_EQ(bar.dragSource(), 2);
    EXPECT_EQ(bar.tabText(bar.dragSource()), QStringLiteral("#c"));
    bar.moveTab(3, 1);
    EXPECT_EQ(bar.tabText(bar.dragSource()), QStringLiteral("#c"));
    bar.removeTab(bar.dragSource());
    EXPECT_EQ(bar.dragSource(), -1) << "the picked-up tab is gone: nothing to drop";
}

TEST(MultiRowTabBar, RowsAreAddedWhenTabsDoNotFit) {
    MultiRowTabBar bar;
    for (int i = 0; i < 12; ++i)
        bar.insertTab(bar.count(), QStringLiteral("#channel-%1").arg(i), 2);
    // A width no set of tabs can exceed gives the height of one row, the unit the other heights
    // are compared with.
    const int oneRow = bar.heightForWidth(100000);
    const int narrow = bar.heightForWidth(300);
    EXPECT_GT(narrow, 2 * oneRow) << "more than two rows at 300 pixels";
    EXPECT_EQ(bar.heightForWidth(1), 12 * oneRow) << "one tab per row when none fits";

    bar.resize(300, narrow);
    bar.show();
    QApplication::processEvents();
    // Laid out at 300 pixels, the rows in use must fill exactly the height asked for. Each tab
    // must lie inside the bar, overlap no earlier tab and be found again by tabAt at its centre.
    EXPECT_EQ(bar.rowCount() * oneRow, narrow);
    for (int i = 0; i < bar.count(); ++i) {
        const QRect r = bar.tabRect(i);
        EXPECT_TRUE(QRect(0, 0, 300, narrow).contains(r)) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(r.intersects(bar.tabRect(j))) << i << " overlaps " << j;
        EXPECT_EQ(bar.tabAt(r.center()), i);
    }
}

// Each mark is asked for at ratios 1 and 2 and must keep a 12 x 12 logical size, so the image is
// 24 x 24 pixels at ratio 2. The loop walks 2 x 2 blocks: covered counts blocks whose first pixel
// has any alpha, and mixed counts blocks that are not one colour. At ratio 2, more than four mixed
// blocks show the mark was drawn at full resolution rather than enlarged.
TEST(MultiRowTabBar, EveryMarkIsDrawnForTheScreensPixels) {
    for (int mark = 0; mark <= 5; ++mark)
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(QStringLiteral("mark %1 at ratio %2").arg(mark).arg(ratio).toStdString());
            const QPixmap pixmap = MultiRowTabBar::markPixmap(mark, ratio);
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(12, 12));
            const QImage image = pixmap.toImage();
            int covered = 0;
            // Scaled up from the small picture, every 2 x 2 block would be one colour.
            int mixed = 0;
            for (int y = 0; y + 1 < image.height(); y += 2)
                for (int x = 0; x + 1 < image.width(); x += 2) {
                    const QRgb corner = image.pixel(x, y);
                    covered += qAlpha(corner) > 0;
                    mixed += image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
                             image.pixel(x + 1, y + 1) != corner;
                }
            EXPECT_GT(covered, 0);
            if (ratio == 2.0) {
                EXPECT_GT(mixed, 4);
            }
        }
}

} // namespace
