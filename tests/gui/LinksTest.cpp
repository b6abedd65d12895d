// Words of a conversation under the mouse, and the Find dialog.
#include "ClientFolder.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "conversation/ChannelListView.h"
#include "conversation/ConversationMenus.h"
#include "conversation/ConversationPage.h"
#include "conversation/ConversationView.h"
#include "conversation/InputLine.h"
#include "dialogs/FindDialog.h"
#include "frame/MainWindow.h"
#include "output/ChannelListModel.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Fixture: a 700 by 400 window with #chat as the active tab at index 1, holding one printed line.
class Links : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_dir.load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->resize(700, 400);
        m_window->show();
        windows().createWindow("#chat");
        // createWindow alone leaves the server tab active; tabChanged(1) makes #chat the page that
        // view() returns.
        windows().tabChanged(1);
        // The view shows this line without its leading prefix and the "[#chat] " part, as the
        // first test checks.
        m_client.output()->printLine("#chat", ":09:[#chat] <bob> see [#other] now");
        // Lets pending layout and paint events run, so lineText and lineTop describe what is on
        // screen.
        spinEventLoop(50);
    }
    WindowRegistry& windows() { return *m_client.windows(); }
    ConversationView* view() { return m_window->page(1)->view(); }
    // The middle of `word` on line `line` of the view.
    QPoint pointOf(qsizetype line, const QString& word) {
        const QString text = view()->lineText(line);
        const int column = int(text.indexOf(word)) + int(word.size()) / 2;
        QTextLayout layout(text, view()->font());
        layout.beginLayout();
        QTextLine row = layout.createLine();
        row.setLineWidth(10000);
        layout.endLayout();
        // The x is shifted by the view's left margin; the y is 5 pixels below the line's top,
        // inside the first row.
        return {ConversationView::kMargin + int(row.cursorToX(column)), view()->lineTop(line) + 5};
    }
    // The move comes first so the view knows which word is under the mouse; the press carries the
    // button as held, and the release carries no held buttons.
    void press(const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* area = view()->viewport();
        QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(area, &move);
        QMouseEvent event(QEvent::MouseButtonPress, at, area->mapToGlobal(at), button, button, modifiers);
        QApplication::sendEvent(area, &event);
        QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), button, Qt::NoButton, modifiers);
        QApplication::sendEvent(area, &release);
    }

    ClientFolder m_dir{"[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example.net:6667\r\n"};
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(Links, BracketedNamesQuoteAddressOrOpenTheirMenus) {
    // Confirms how the line is shown before positions are worked out from it.
    ASSERT_EQ(view()->lineText(0), QStringLiteral("<bob> see [#other] now"));
    press(pointOf(0, QStringLiteral("<bob>")), Qt::LeftButton);
    // A left click on a bracketed nick quotes it into the input line as "bob, ".
    EXPECT_EQ(m_window->inputLine()->text(), QStringLiteral("bob, "));

    press(pointOf(0, QStringLiteral("<bob>")), Qt::LeftButton, Qt::ControlModifier);
    // With Ctrl the click makes the nick the current target instead.
    EXPECT_EQ(windows().currentTarget(), "bob");

    press(pointOf(0, QStringLiteral("[#other]")), Qt::RightButton);
    QMenu* channelMenu = m_window->menus()->channelMenu();
    ASSERT_TRUE(channelMenu->isVisible());
    EXPECT_EQ(channelMenu->actions().first()->text(), QStringLiteral("Join #other"));
    // Hidden so the next check sees only the menu opened by the next press.
    channelMenu->hide();

    press(pointOf(0, QStringLiteral("<bob>")), Qt::RightButton);
    QMenu* nickMenu = m_window->menus()->nickMenu();
    ASSERT_TRUE(nickMenu->isVisible());
    EXPECT_EQ(nickMenu->actions().first()->text(), QStringLiteral("Whois bob"));
    nickMenu->hide();

    // In Multipage Mode a plain word does nothing on a click.
    m_window->inputLine()->clear();
    press(pointOf(0, QStringLiteral("now")), Qt::LeftButton);
    EXPECT_TRUE(m_window->inputLine()->text().isEmpty());
}

TEST_F(Links, FindSelectsEachMatchInTurnAndForgetsAtTheEnd) {
    // Every hundredth line from i = 50 carries the word, so i = 50, 150 and 250 match, with one
    // line printed before them.
    for (int i = 0; i < 300; ++i)
        m_client.output()->printLine("#chat", ":09:[#chat] <carol> line " + QByteArray::number(i) +
                                                  (i % 100 == 50 ? " needle" : ""));
    m_window->findChild<QAction*>(QStringLiteral("FindText1"))->trigger();
    FindDialog* find = m_window->findDialog();
    ASSERT_NE(find, nullptr);
    // The field is upper case and the text lower case, so the search ignores case; the selection
    // holds the view's own spelling.
    find->field()->setText(QStringLiteral("NEEDLE"));
    QList<qsizetype> found;
    for (int i = 0; i < 3; ++i) {
        emit find->findNext();
        ASSERT_EQ(view()->selectedText(), QStringLiteral("needle"));
        found.append(view()->selectionEnd().line);
    }
    EXPECT_EQ(found, (QList<qsizetype>{51, 151, 251})) << "line 0 is bob's";
    // A top at or below zero means the match was scrolled into the visible area.
    EXPECT_GE(view()->lineTop(251), 0) << "the match is brought into view";
    // Nothing more: the selection stays, and F3 has nothing left to repeat.
    emit find->findNext();
    EXPECT_EQ(view()->selectionEnd().line, 251);
    view()->clearSelection();
    m_window->findChild<QAction*>(QStringLiteral("FindNext1"))->trigger();
    EXPECT_FALSE(view()->hasSelection());
}

TEST_F(Links, FindInTheChannelListSearchesTopics) {
    ChannelListModel* model = m_client.channelList();
    const int index = windows().createChannelListWindow();
    for (const char* topic : {"welcome all", "rust and c++", "music", "more music"})
        model->append({"#c" + QByteArray::number(model->totalRows()), "5", topic});
    // Flushed before the search so the appended rows are in the model the view shows.
    model->flush();
    windows().tabChanged(index);
    m_window->findChild<QAction*>(QStringLiteral("FindText1"))->trigger();
    m_window->findDialog()->field()->setText(QStringLiteral("MUSIC"));
    emit m_window->findDialog()->findNext();
    ChannelListView* list = m_window->page(index)->channelListView();
    EXPECT_EQ(list->currentIndex().row(), 2);
    emit m_window->findDialog()->findNext();
    EXPECT_EQ(list->currentIndex().row(), 3);
    // After the last row the search goes on from the top, by the dialog and by F3.
    emit m_window->findDialog()->findNext();
    // After row 3 the search goes back to row 2, the first match from the top.
    EXPECT_EQ(list->currentIndex().row(), 2);
    m_window->findChild<QAction*>(QStringLiteral("FindNext1"))->trigger();
    EXPECT_EQ(list->currentIndex().row(), 3);
    m_window->findChild<QAction*>(QStringLiteral("FindNext1"))->trigger();
    EXPECT_EQ(list->currentIndex().row(), 2);
}

} // namespace
