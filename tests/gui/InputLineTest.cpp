// The input line typed into like a user does, against a scripted server
// that records every protocol line it receives.
#include "conversation/InputLine.h"
#include "ClientFolder.h"
#include "FakeIrcServer.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "app/IdlePass.h"
#include "conversation/ChannelListView.h"
#include "conversation/ConversationPage.h"
#include "conversation/ConversationView.h"
#include "dialogs/MultiLineDialog.h"
#include "frame/MainWindow.h"
#include "input/MultiLineSender.h"
#include "irc/IrcConnection.h"
#include "output/ChannelListModel.h"
#include "output/ConversationWindow.h"
#include "output/NickList.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"
#include "spell/SpellChecker.h"
#include "text/Text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class InputLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.listen());
        m_dir = std::make_unique<ClientFolder>("[Main]\r\nNickname=tester\r\nFloodProtection=0\r\nReconnect=1\r\n"
                                               "QuitMessage=see you\r\n[IRC-Servers]\r\nServerCount=1\r\nServer1=" +
                                               m_server.entry() + "\r\n");
        ASSERT_TRUE(m_dir->isValid());
        m_dir->load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
        QObject::connect(m_client.connection(), &IrcConnection::reconnectRequested, [this] { ++m_reconnects; });
        m_client.connection()->connectOrDisconnect();
        ASSERT_TRUE(m_server.waitForLines(2)); // NICK and USER
        ASSERT_TRUE(waitFor([this] { return m_client.connection()->isSessionOpen(); }));
        m_server.clearReceived();
        input()->setFocus();
    }

    InputLine* input() const { return m_window->inputLine(); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(input(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(input(), &up);
    }
    void type(const QString& text) {
        for (const QChar c : text)
            press(0, Qt::NoModifier, QString(c));
    }
    // Types the line, presses Enter and returns what the server got.
    QList<QByteArray> send(const QString& line, int expectedLines = 1) {
        m_server.clearReceived();
        type(line);
        press(Qt::Key_Return);
        EXPECT_TRUE(m_server.waitForLines(expectedLines)) << line.toStdString();
        spinEventLoop(20);
        return m_server.receivedLines();
    }

    FakeIrcServer m_server;
    std::unique_ptr<ClientFolder> m_dir;
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
    int m_reconnects = 0;
};

TEST_F(InputLineTest, TypedLinesReachTheServer) {
    EXPECT_EQ(send(QStringLiteral("/join #a")), QList<QByteArray>{"JOIN #a"});
    EXPECT_EQ(m_client.windows()->currentTarget(), "#a");
    EXPECT_TRUE(input()->text().isEmpty()) << "Enter empties the line";

    EXPECT_EQ(send(QStringLiteral("hello")), QList<QByteArray>{"PRIVMSG #a :hello"});
    EXPECT_EQ(send(QStringLiteral("/me waves")), QList<QByteArray>{"PRIVMSG #a :\x01"
                                                                   "ACTION waves\x01"});
    EXPECT_EQ(send(QStringLiteral("/msg bob psst")), QList<QByteArray>{"PRIVMSG bob :psst"});
    EXPECT_EQ(send(QStringLiteral("/part #a see you later")), QList<QByteArray>{"PART #a :see you later"});

    // Up recalls, newest first.
    press(Qt::Key_Up);
    EXPECT_EQ(input()->text(), QStringLiteral("/part #a see you later"));
    press(Qt::Key_Up);
    EXPECT_EQ(input()->text(), QStringLiteral("/msg bob psst"));
    press(Qt::Key_Down);
    EXPECT_TRUE(input()->text().isEmpty());

    // Ctrl+B puts the bold code at the caret.
    m_server.clearReceived();
    type(QStringLiteral("a"));
    press(Qt::Key_B, Qt::ControlModifier);
    type(QStringLiteral("b"));
    EXPECT_EQ(input()->bytes(), "a\x02"
                                "b");
    press(Qt::Key_Return);
    ASSERT_TRUE(m_server.waitForLines(1));
    EXPECT_EQ(m_server.receivedLines(), QList<QByteArray>{"PRIVMSG #a :a\x02"
                                                          "b"});

    // Ctrl+Enter sends a notice.
    m_server.clearReceived();
    type(QStringLiteral("quietly"));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(m_server.waitForLines(1));
    EXPECT_EQ(m_server.receivedLines(), QList<QByteArray>{"NOTICE #a :quietly"});
}

TEST_F(InputLineTest, PlainTextWithNobodyAddressedSaysSoInTheStatusBar) {
    ASSERT_TRUE(m_client.windows()->currentTarget().isEmpty());
    type(QStringLiteral("hello?"));
    press(Qt::Key_Return);
    spinEventLoop(100);
    EXPECT_TRUE(m_server.receivedLines().isEmpty());
    EXPECT_EQ(input()->text(), QStringLiteral("hello?")) << "nothing was sent, so nothing is lost";
    EXPECT_EQ(m_window->statusBar()->currentMessage(),
              QStringLiteral("No conversation to send to: open a channel or a private window"));
}

TEST_F(InputLineTest, ClearScreenAndClearEmptyTheChannelList) {
    struct Case {
        const char* name;
        std::function<void()> clear;
    };
    const Case cases[] = {
        {"Clear Screen", [this] { m_window->findChild<QAction*>(QStringLiteral("Clearscreen1"))->trigger(); }},
        {"/CLEAR",
         [this] {
             type(QStringLiteral("/clear"));
             press(Qt::Key_Return);
         }},
    };
    WindowRegistry& windows = *m_client.windows();
    ChannelListModel* model = m_client.channelList();
    const int list = windows.createChannelListWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* channel : {"#one", "#two"})
            model->append({channel, "5", "topic"});
        model->flush();
        windows.tabChanged(list);
        c.clear();
        EXPECT_EQ(model->rowCount(), 0);
        EXPECT_EQ(m_window->page(list)->channelListView()->model()->rowCount(), 0);
    }
    // On a conversation the same commands clear its lines and leave the list alone.
    model->append({"#kept", "5", "topic"});
    model->flush();
    windows.createWindow("#a");
    const int chat = windows.findWindow("#a");
    windows.tabChanged(chat);
    for (const Case& c : cases) {
        m_client.output()->printLine("#a", ":09:[#a] <bob> something to clear");
        ASSERT_FALSE(m_window->page(chat)->view()->toPlainText().isEmpty());
        c.clear();
        EXPECT_TRUE(m_window->page(chat)->view()->toPlainText().isEmpty()) << c.name;
    }
    EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(InputLineTest, UndoCutAndCopyAreOnOnlyWhenTheyApply) {
    QAction* undo = input()->findChild<QAction*>(QStringLiteral("Undo1"));
    QAction* cut = input()->findChild<QAction*>(QStringLiteral("Cut1"));
    QAction* copy = input()->findChild<QAction*>(QStringLiteral("Copy1"));
    ASSERT_TRUE(undo && cut && copy);
    struct Step {
        const char* name;
        std::function<void()> act;
        bool undo, cutAndCopy;
    };
    const Step steps[] = {
        {"an untouched line", [] {}, false, false},
        {"typed", [this] { type(QStringLiteral("hello")); }, true, false},
        {"selected", [this] { input()->selectAll(); }, true, true},
        {"the selection cut", [cut] { cut->trigger(); }, true, false},
        {"pasted back and part selected",
         [this] {
             press(Qt::Key_V, Qt::ControlModifier);
             input()->setSelection(1, 2);
         },
         true, true},
        {"the selection let go", [this] { input()->deselect(); }, true, false},
        {"a new text set whole", [this] { input()->setText(QStringLiteral("recalled")); }, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        m_client.idlePass()->run();
        EXPECT_EQ(undo->isEnabled(), step.undo);
        EXPECT_EQ(cut->isEnabled(), step.cutAndCopy);
        EXPECT_EQ(copy->isEnabled(), step.cutAndCopy);
    }
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello")) << "Cut took the text";
}

TEST_F(InputLineTest, CyrillicGoesOutInTheWireCharacterSet) {
    send(QStringLiteral("/join #a"));
    const QString privet = QString::fromUtf8("привет");
    m_client.settings().encoding = 0;
    EXPECT_EQ(send(privet), QList<QByteArray>{"PRIVMSG #a :\xEF\xF0\xE8\xE2\xE5\xF2"});
    m_client.settings().encoding = 5;
    EXPECT_EQ(send(privet), QList<QByteArray>{"PRIVMSG #a :" + privet.toUtf8()});
}

TEST_F(InputLineTest, APastedTextOpensTheMultiLineSenderAndItsLinesGoInOrder) {
    send(QStringLiteral("/join #a"));
    QApplication::clipboard()->setText(QStringLiteral("first\nsecond\r\n/quit pasted"));
    press(Qt::Key_V, Qt::ControlModifier);
    auto* dialog = m_window->findChild<MultiLineDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(input()->text().isEmpty());
    EXPECT_EQ(dialog->sender().commandLines(), QList<int>{2}) << "the pasted command is marked";
    if (const QString folder = qEnvironmentVariable("QUORVEL_SCREENSHOTS"); !folder.isEmpty())
        dialog->grab().save(folder + QStringLiteral("/multiline.png"));

    // Not that one: the user takes the command out before sending.
    dialog->editor()->setPlainText(QStringLiteral("first\nsecond\nthird"));
    dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(40);
    m_server.clearReceived();
    dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    ASSERT_TRUE(m_server.waitForLines(3));
    EXPECT_EQ(m_server.receivedLines(),
              (QList<QByteArray>{"PRIVMSG #a :first", "PRIVMSG #a :second", "PRIVMSG #a :third"}));
    ASSERT_TRUE(waitFor([this] { return m_window->findChild<MultiLineDialog*>() == nullptr; }))
        << "the dialog closes when all is sent";
    press(Qt::Key_Up);
    EXPECT_EQ(input()->text(), QStringLiteral("third")) << "sent lines are remembered";
}

TEST_F(InputLineTest, PastesAndLayoutSwapsAreEditsThatUndoAndKeepTheirPlace) {
    type(QStringLiteral("xyz"));
    input()->setCursorPosition(2);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input()->text(), QStringLiteral("xyabcz"));
    EXPECT_EQ(input()->cursorPosition(), 5);
    input()->undo();
    EXPECT_EQ(input()->text(), QStringLiteral("xyz"));

    // An emoji takes two places in the widget and four bytes in the line; it is kept.
    input()->setText(QString::fromUtf8("\xF0\x9F\x98\x80 ghbdtn"));
    input()->setSelection(3, 6);
    press(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(input()->text(), QString::fromUtf8("😀 привет"));

    // A paste after an emoji puts the caret after the pasted text, counted in the widget's places.
    input()->setText(QString::fromUtf8("😀Ω"));
    input()->setCursorPosition(2);
    QApplication::clipboard()->setText(QString::fromUtf8("日本"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input()->text(), QString::fromUtf8("😀日本Ω"));
    EXPECT_EQ(input()->cursorPosition(), 4);
}

TEST_F(InputLineTest, ClosingTheSenderWhileItsQuitWaitsIsSafe) {
    send(QStringLiteral("/join #a"));
    m_window->openMultiLineSender({"/quit from the sender", "never sent"});
    auto* dialog = m_window->findChild<MultiLineDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(40);
    // The QUIT waits for the server's answer; meanwhile the user closes the dialog.
    QTimer::singleShot(300, dialog, &QDialog::close);
    m_server.clearReceived();
    dialog->send();
    ASSERT_TRUE(waitFor([this] { return !m_client.connection()->isConnected(); }, 8000));
    spinEventLoop(100);
    EXPECT_EQ(m_server.receivedLines(), QList<QByteArray>{"QUIT :from the sender"});
    EXPECT_EQ(m_window->findChild<MultiLineDialog*>(), nullptr);
}

TEST_F(InputLineTest, TheSenderOffersTheWindowsThereAreWhenItOpens) {
    m_client.windows()->createWindow("#a");
    m_client.windows()->setCurrentTarget("#a");
    auto* dialog = new MultiLineDialog(m_client, {"hello"}, m_window.get());
    m_client.windows()->createWindow("#later");
    dialog->open();
    QComboBox* targets = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_NE(targets, nullptr);
    QStringList items;
    for (int i = 0; i < targets->count(); ++i)
        items << targets->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("#a"), QStringLiteral("#later")}));
    EXPECT_EQ(targets->currentText(), QStringLiteral("#a")) << "the current target is chosen";
    dialog->close();
}

TEST_F(InputLineTest, TheSendersEditorHoldsAtMost65535Characters) {
    constexpr int kLimit = MultiLineSender::kMaxTextLength;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* name;
        QString before;   // in the editor, the caret at its end
        QString inserted; // pasted or typed there
        QString after;
    };
    const Case cases[] = {
        {"a paste within the limit", QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("abcd")},
        {"a paste that fits exactly", QString(kLimit - 2, u'x'), QStringLiteral("cd"),
         QString(kLimit - 2, u'x') + QStringLiteral("cd")},
        {"a paste cut at the limit", QString(kLimit - 2, u'x'), QStringLiteral("cdef"),
         QString(kLimit - 2, u'x') + QStringLiteral("cd")},
        {"typing at the limit", QString(kLimit, u'x'), QStringLiteral("y"), QString(kLimit, u'x')},
        {"an emoji is not split", QString(kLimit - 1, u'x'), emoji, QString(kLimit - 1, u'x')},
        {"a paste far beyond", {}, QString(kLimit + 5000, u'z'), QString(kLimit, u'z')},
    };
    auto* dialog = new MultiLineDialog(m_client, {}, m_window.get());
    dialog->open();
    QPlainTextEdit* editor = dialog->editor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->setPlainText(c.before);
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(c.inserted);
        EXPECT_EQ(editor->toPlainText().size(), c.after.size());
        EXPECT_TRUE(editor->toPlainText() == c.after);
        EXPECT_EQ(dialog->sender().lines().value(0).size(), Text::fromUnicode(c.after).size())
            << "what is sent is what is shown";
    }
    // Lines handed to the dialog are held to the limit as well.
    dialog->close();
    auto* pasted = new MultiLineDialog(m_client, {QByteArray(kLimit, 'a'), "more"}, m_window.get());
    EXPECT_EQ(pasted->editor()->toPlainText(), QString(kLimit, u'a'));
    delete pasted;
}

TEST_F(InputLineTest, ClosingTheSenderEmptiesTheInputLine) {
    send(QStringLiteral("/join #a"));
    struct Case {
        const char* name;
        std::function<void(MultiLineDialog*)> close;
    };
    const Case cases[] = {
        {"Cancel", [](MultiLineDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Button2"))->click(); }},
        {"Esc", [](MultiLineDialog* d) { QTest::keyClick(d->editor(), Qt::Key_Escape); }},
        {"everything sent", [](MultiLineDialog* d) { d->send(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(QStringLiteral("a draft"));
        m_window->openMultiLineSender({"a line"});
        QPointer<MultiLineDialog> dialog = m_window->findChild<MultiLineDialog*>();
        ASSERT_NE(dialog, nullptr);
        c.close(dialog);
        ASSERT_TRUE(waitFor([&] { return !dialog || !dialog->isVisible(); }));
        EXPECT_TRUE(input()->text().isEmpty());
        delete dialog; // closed outside an event loop, its own deletion would wait for one
    }
}

TEST_F(InputLineTest, ClosingTheSenderBetweenLinesSendsNoMore) {
    send(QStringLiteral("/join #a"));
    m_window->openMultiLineSender({"one", "two", "three"});
    auto* dialog = m_window->findChild<MultiLineDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(30); // half a second between lines
    m_server.clearReceived();
    dialog->send();
    ASSERT_TRUE(m_server.waitForLines(1));
    dialog->close();
    spinEventLoop(1200);
    EXPECT_EQ(m_server.receivedLines(), QList<QByteArray>{"PRIVMSG #a :one"});
}

TEST_F(InputLineTest, QuitWithAMessageEndsWithoutReconnecting) {
    m_server.clearReceived();
    type(QStringLiteral("/quit going home"));
    press(Qt::Key_Return);
    // The wait for the server's answer is no reason to keep the key: the
    // line is cleared at once, and Enter again sends no second QUIT.
    EXPECT_TRUE(input()->text().isEmpty());
    type(QStringLiteral("/quit again"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return !m_client.connection()->isConnected(); }));
    spinEventLoop(100);
    EXPECT_EQ(m_server.receivedLines(), QList<QByteArray>{"QUIT :going home"});
    EXPECT_EQ(m_reconnects, 0);
}

// Where the caret is drawn, in the line's coordinates.
QPoint caretPoint(const InputLine* line) {
    return line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
}

// Marked words as the text they cover.
QStringList markedWords(const InputLine* line) {
    QStringList words;
    const QByteArray text = line->bytes();
    for (const SpellChecker::Range& r : line->misspeltRanges())
        words << QString::fromUtf8(text.mid(r.start, r.length));
    return words;
}

TEST_F(InputLineTest, MisspeltWordsAreMarkedAfterThePauseAndTheMenuMendsThem) {
    if (!m_client.spellChecker().hasDictionaries())
        GTEST_SKIP() << "needs hunspell-en-us and hunspell-ru";
    send(QStringLiteral("/join #a"));
    m_server.send(":tester!u@h JOIN #a\r\n:srv 353 tester = #a :tester Zorgleb\r\n:srv 366 tester #a :End\r\n");
    ASSERT_TRUE(waitFor([this] {
        const ConversationWindow* w = m_client.windows()->activeWindow();
        return w && w->hasNickList() && w->nickList()->containsMember("Zorgleb");
    }));

    type(QString::fromUtf8("Zorgleb: helo wrold привет мирь"));
    EXPECT_TRUE(input()->misspeltRanges().isEmpty()) << "nothing is looked up while typing goes on";
    // The first check waits for the dictionaries, slow to read under the sanitizers.
    ASSERT_TRUE(waitFor([this] { return !input()->misspeltRanges().isEmpty(); }, 20000));
    EXPECT_EQ(markedWords(input()), (QStringList{"helo", "wrold", QString::fromUtf8("мирь")}));

    // A right click on "helo".
    input()->setCursorPosition(10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, caretPoint(input()), input()->mapToGlobal(caretPoint(input())));
    QApplication::sendEvent(input(), &click);
    auto* menu = input()->findChild<QMenu*>(QStringLiteral("PopupMenu5"));
    ASSERT_NE(menu, nullptr);
    QStringList suggestions;
    QAction* hello = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->objectName().startsWith(QStringLiteral("SpellSuggestion"))) {
            suggestions << a->text();
            if (a->text() == QStringLiteral("hello"))
                hello = a;
        }
    }
    EXPECT_LE(suggestions.size(), SpellChecker::kMaxSuggestions);
    ASSERT_NE(hello, nullptr) << suggestions.join(u',').toStdString();
    QAction* add = menu->findChild<QAction*>(QStringLiteral("AddToDictionary"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(menu->actions().contains(add));
    menu->hide();
    hello->trigger();
    EXPECT_EQ(input()->text(), QString::fromUtf8("Zorgleb: hello wrold привет мирь"));
    EXPECT_EQ(markedWords(input()), (QStringList{"wrold", QString::fromUtf8("мирь")}));
    input()->undo();
    EXPECT_EQ(input()->text(), QString::fromUtf8("Zorgleb: helo wrold привет мирь")) << "one undo step";

    // "Add to dictionary" on "мирь".
    input()->end(false);
    QContextMenuEvent again(QContextMenuEvent::Mouse, caretPoint(input()) - QPoint(6, 0),
                            input()->mapToGlobal(caretPoint(input())));
    QApplication::sendEvent(input(), &again);
    add = menu->findChild<QAction*>(QStringLiteral("AddToDictionary"));
    ASSERT_NE(add, nullptr);
    menu->hide();
    add->trigger();
    EXPECT_EQ(markedWords(input()), (QStringList{"helo", "wrold"}));
    QFile words(m_dir->path() + QStringLiteral("/quorvel.words"));
    ASSERT_TRUE(words.open(QIODevice::ReadOnly)) << words.fileName().toStdString();
    EXPECT_EQ(words.readAll(), QByteArray("мирь\n"));
}

} // namespace
