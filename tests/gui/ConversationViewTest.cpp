// The conversation view on its own, over a window's store of lines.
#include "conversation/ConversationView.h"
#include "WaitFor.h"
#include "output/ConversationWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

OutputLine plain(const QByteArray& text, quint32 colour = 0x000000) {
    // A single run from byte 0 over the whole text in the given colour, black by default; the
    // remaining run fields are left at -1 and false.
    return OutputLine{text, {OutputRun{0, text.size(), colour, -1, false, false}}, {}};
}

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Wires the store's signals to the view the way the application does: appends, clears and
        // scroll-to-end requests. The fixed 400×200 size keeps the number of lines per screen the
        // same from run to run.
        m_view.setSource(&m_window);
        QObject::connect(&m_window, &ConversationWindow::lineAppended, &m_view, &ConversationView::linesAppended);
        QObject::connect(&m_window, &ConversationWindow::cleared, &m_view, &ConversationView::linesCleared);
        QObject::connect(&m_window, &ConversationWindow::scrollToEndRequested, &m_view, &ConversationView::scrollToEnd);
        m_view.resize(400, 200);
        m_view.show();
        // Lets the show and resize take effect before any line arrives.
        QApplication::processEvents();
    }
    void append(int count, const QByteArray& prefix = "line ") {
        // Appends "prefix0" up to "prefix(count-1)", one plain line each.
        for (int i = 0; i < count; ++i)
            m_window.appendLine(plain(prefix + QByteArray::number(i)));
    }
    // Lets the pending frame run.
    // Lets the pending frame run (its wait grows when frames are costly).
    void nextFrame() {
        // Waits for the frame to be done, then spins one more frame period so its effects settle.
        waitFor([this] { return !m_view.isFramePending(); }, 5000);
        spinEventLoop(ConversationView::kFrameMs);
    }
    QPoint pointOf(qsizetype line, int column) const {
        // Lays the line's text out on one very wide row in the view's font, finds the x of
        // `column`, adds the view margin and one pixel to land inside that character, and takes
        // the middle of the row as y. It assumes the line is not wrapped.
        const int top = m_view.lineTop(line);
        QTextLayout layout(m_view.lineText(line), m_view.font());
        layout.beginLayout();
        QTextLine row = layout.createLine();
        row.setLineWidth(10000);
        layout.endLayout();
        return QPoint(ConversationView::kMargin + int(row.cursorToX(column)) + 1, top + int(row.height() / 2));
    }
    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton) {
        // The button that changed is always the left one; `buttons` holds what is still pressed,
        // so releases pass NoButton.
        QMouseEvent event(type, at, m_view.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &event);
    }

    ConversationWindow m_window{"#a", TabMarkRead, nullptr};
    ConversationView m_view;
};

TEST_F(ViewFixture, AFloodLaysOutOnlyWhatIsShownAndAHiddenViewNothing) {
    // 10000 lines, with only a screenful, under 100 layouts, expected to be laid out.
    append(10000);
    m_window.requestScrollToEnd();
    nextFrame();
    EXPECT_EQ(m_view.lineCount(), 10000);
    EXPECT_LT(m_view.layoutsMade(), 100) << "one screenful, not every line";
    EXPECT_GE(m_view.lineTop(9999), 0) << "the end is in view";

    ConversationWindow other{"#b", TabMarkRead, nullptr};
    ConversationView hidden;
    hidden.setSource(&other);
    QObject::connect(&other, &ConversationWindow::lineAppended, &hidden, &ConversationView::linesAppended);
    for (int i = 0; i < 1000; ++i)
        other.appendLine(plain("x"));
    nextFrame();
    // A view that was never shown lays out nothing, however many lines its store gets.
    EXPECT_EQ(hidden.layoutsMade(), 0);
}

TEST_F(ViewFixture, ScrollingFollowsTheEndOnlyWhenAskedAndStaysWhereTheUserLeftIt) {
    append(500);
    nextFrame();
    // Lines arriving without a request leave the view at its top.
    EXPECT_EQ(m_view.topLine(), 0) << "no request, no scrolling";
    m_window.requestScrollToEnd();
    nextFrame();
    const int end = m_view.verticalScrollBar()->value();
    // The scroll bar counts lines: with 500 one-row lines the end value lies above 400, and
    // topLine later equals the value set.
    EXPECT_GT(end, 400);
    EXPECT_EQ(end, m_view.verticalScrollBar()->maximum());

    // The user scrolls up; lines arriving without a request leave the view there.
    m_view.verticalScrollBar()->setValue(100);
    append(50, "more ");
    nextFrame();
    // Fifty more lines raise the maximum, but the top line the user chose stays.
    EXPECT_EQ(m_view.topLine(), 100);
    EXPECT_GT(m_view.verticalScrollBar()->maximum(), end);

    // Keys scroll by lines and pages.
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(&m_view, &pageUp);
    // Page Up moves back less than 20 lines, about one 200-pixel screen of rows.
    EXPECT_LT(m_view.topLine(), 100);
    EXPECT_GT(m_view.topLine(), 80);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    const qsizetype before = m_view.topLine();
    QApplication::sendEvent(&m_view, &down);
    // Down moves by exactly one line.
    EXPECT_EQ(m_view.topLine(), before + 1);
}

TEST_F(ViewFixture, WrapMakesLongLinesTallAndNoWrapScrollsSideways) {
    m_window.appendLine(plain(QByteArray(400, 'w') + " end"));
    append(3);
    nextFrame();
    // With wrapping on, nothing scrolls sideways.
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), 0);
    const int wrappedSecond = m_view.lineTop(1);
    EXPECT_GT(wrappedSecond, 3 * m_view.fontMetrics().height()) << "the long line takes several rows";

    // At the end the last line sits on the bottom edge, even after a tall one.
    append(10);
    const QByteArray tall = QByteArray("word ").repeated(80);
    // Counting the lines so far, 0 to 13, these two tall lines are 14 and 15.
    m_window.appendLine(plain(tall));
    m_window.appendLine(plain(tall));
    m_window.requestScrollToEnd();
    nextFrame();
    const int height = m_view.viewport()->height();
    ASSERT_LT(m_view.lineHeight(15), height);
    ASSERT_GT(2 * m_view.lineHeight(15), height) << "two of them do not fit";
    EXPECT_EQ(m_view.lineTop(15) + m_view.lineHeight(15), height);
    EXPECT_EQ(m_view.positionAt(QPoint(5, 2)).line, 14) << "the one before shows in part above it";
    // Back to the top before wrapping is switched off.
    m_view.verticalScrollBar()->setValue(0);

    m_view.setWordWrap(false);
    nextFrame();
    EXPECT_LT(m_view.lineTop(1), 2 * m_view.fontMetrics().height());
    EXPECT_GT(m_view.horizontalScrollBar()->maximum(), 0);
    // The position of the end of the long line is found past the visible edge.
    m_view.horizontalScrollBar()->setValue(m_view.horizontalScrollBar()->maximum());
    // Scrolled fully right, the point near the right edge maps to column 404, the end of the
    // 404-character line.
    EXPECT_EQ(m_view.positionAt(QPoint(m_view.viewport()->width() - 2, 2)).column, 404);
}

TEST_F(ViewFixture, MouseSelectsAcrossLinesWordsAndWholeLinesAndCopies) {
    append(5, "alpha beta gamma ");
    nextFrame();
    ASSERT_EQ(m_view.positionAt(pointOf(1, 6)), (ConversationView::Position{1, 6}));

    mouse(QEvent::MouseButtonPress, pointOf(1, 6));
    mouse(QEvent::MouseMove, pointOf(3, 5));
    mouse(QEvent::MouseButtonRelease, pointOf(3, 5), Qt::NoButton);
    EXPECT_EQ(m_view.selectedText(), QStringLiteral("beta gamma 1\nalpha beta gamma 2\nalpha"));
    QKeyEvent copyKey(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C puts the selection on the clipboard.
    QApplication::sendEvent(&m_view, &copyKey);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m_view.selectedText());

    // Dragging upwards selects the same way.
    mouse(QEvent::MouseButtonPress, pointOf(3, 5));
    mouse(QEvent::MouseMove, pointOf(2, 0));
    // The earlier point is taken as the start, so the selection runs from (2,0) to (3,5).
    EXPECT_EQ(m_view.selectedText(), QStringLiteral("alpha beta gamma 2\nalpha"));
    mouse(QEvent::MouseButtonRelease, pointOf(2, 0), Qt::NoButton);

    mouse(QEvent::MouseButtonPress, pointOf(2, 8));
    mouse(QEvent::MouseButtonRelease, pointOf(2, 8), Qt::NoButton);
    // Column 8 lies inside "beta" (columns 6 to 9), so the double-click takes that word.
    mouse(QEvent::MouseButtonDblClick, pointOf(2, 8));
    EXPECT_EQ(m_view.selectedText(), QStringLiteral("beta"));
    // A press that follows a double-click counts as a third click.
    mouse(QEvent::MouseButtonPress, pointOf(2, 8));
    EXPECT_EQ(m_view.selectedText(), QStringLiteral("alpha beta gamma 2")) << "a third click takes the line";

    m_view.selectAll();
    EXPECT_TRUE(m_view.selectedText().startsWith(QStringLiteral("alpha beta gamma 0\n")));
    EXPECT_TRUE(m_view.selectedText().endsWith(QStringLiteral("gamma 4")));
}

TEST_F(ViewFixture, MultiByteTextSelectsWholeCharactersAndCopiesThemBack) {
    // Layout units: "hi " 0-2, the emoji 3-4, Ωμέγα 6-10, 中文 12-13. Bytes: the emoji 3-6, Ωμέγα 8-17.
    m_window.appendLine(plain("hi 😀 Ωμέγα 中文 end"));
    nextFrame();
    // Layout unit 5 is the space after the emoji; the emoji fills bytes 3 to 6, so the view
    // reports byte column 7. Unit 13, the second CJK character, is byte 22: after Ωμέγα (bytes 8
    // to 17), a space at 18, and three bytes for the first character (19 to 21).
    EXPECT_EQ(m_view.positionAt(pointOf(0, 5)), (ConversationView::Position{0, 7}));
    EXPECT_EQ(m_view.positionAt(pointOf(0, 13)), (ConversationView::Position{0, 22}));

    mouse(QEvent::MouseButtonPress, pointOf(0, 3));
    mouse(QEvent::MouseMove, pointOf(0, 11));
    mouse(QEvent::MouseButtonRelease, pointOf(0, 11), Qt::NoButton);
    // Units 3 to 11 run from the emoji to the space after Ωμέγα, so whole characters are selected.
    EXPECT_EQ(m_view.selectedText(), QString::fromUtf8("😀 Ωμέγα"));
    QKeyEvent copyKey(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&m_view, &copyKey);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("😀 Ωμέγα"));

    // Unit 8 lies inside Ωμέγα, so the double-click takes the Greek word.
    mouse(QEvent::MouseButtonDblClick, pointOf(0, 8));
    EXPECT_EQ(m_view.selectedText(), QString::fromUtf8("Ωμέγα"));
    m_view.selectAll();
    EXPECT_EQ(m_view.selectedText(), QString::fromUtf8("hi 😀 Ωμέγα 中文 end"));
}

TEST_F(ViewFixture, ClearingEmptiesTheViewAndItsSelection) {
    append(300);
    m_window.requestScrollToEnd();
    nextFrame();
    m_view.selectAll();
    // The clear comes with a selection and a scrolled-down view in place.
    m_window.clear();
    nextFrame();
    EXPECT_EQ(m_view.lineCount(), 0);
    EXPECT_FALSE(m_view.hasSelection());
    EXPECT_EQ(m_view.verticalScrollBar()->maximum(), 0);
    // With no lines, no point maps to a valid position.
    EXPECT_FALSE(m_view.positionAt(QPoint(5, 5)).isValid());
    append(2, "after ");
    nextFrame();
    EXPECT_EQ(m_view.toPlainText(), QStringLiteral("after 0\nafter 1"));
    // Lines added after a clear start from the top again.
    EXPECT_EQ(m_view.topLine(), 0);
}

} // namespace
