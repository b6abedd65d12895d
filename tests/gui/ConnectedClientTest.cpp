// The whole client against a real IRC server: menu command to screen.
#include "ClientFolder.h"
#include "IrcPeer.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "conversation/ChannelListView.h"
#include "conversation/ConversationMenus.h"
#include "conversation/ConversationPage.h"
#include "conversation/ConversationView.h"
#include "conversation/InputLine.h"
#include "conversation/NickListView.h"
#include "dialogs/CommandProcessorDialog.h"
#include "frame/CommandsMenu.h"
#include "frame/MainWindow.h"
#include "frame/MultiRowTabBar.h"
#include "irc/IrcConnection.h"
#include "output/ChannelListModel.h"
#include "output/ColourClass.h"
#include "output/ConversationWindow.h"
#include "output/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ConnectedClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An assertion in SetUp stops the test before its body runs, so no test ever proceeds
        // without a listening server; the fixture's error text is printed in that case.
        ASSERT_TRUE(m_server.start({})) << m_server.errorText().toStdString();
        // The settings file is INI text with CRLF line ends. AutoConnect=1 makes the client
        // connect during startup. ConfirmExit=1 is what makes a close while connected ask the exit
        // question used below. Server1 points at the fixture's port.
        m_dir = std::make_unique<ClientFolder>(
            "[Main]\r\nAutoConnect=1\r\nNickname=tester\r\nConfirmExit=1\r\n[IRC-Servers]\r\nServerCount=1\r\n"
            "Server1=127.0.0.1:" +
            QByteArray::number(m_server.port()) + "\r\n");
        ASSERT_TRUE(m_dir->isValid());
        // The client is filled from the folder before the window is built around it.
        m_dir->load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        // Called here so the startup work, auto-connect included, starts before any test begins
        // waiting for the welcome.
        m_window->runDeferredStartup();
        m_window->show();
    }

    // Page 0 is the server tab; the welcome and other server replies are searched for in its plain
    // text.
    QString serverText() const { return m_window->page(0)->view()->toPlainText(); }
    // Types into the input line and presses Enter, as the user does.
    void typeLine(const QString& line) {
        for (const QChar c : line) {
            // Each character goes to the input line as a key press with no key code, only its
            // text.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(m_window->inputLine(), &key);
        }
        // Enter on its own submits the line, so a leading slash makes it a command such as /join.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(m_window->inputLine(), &enter);
    }

    // Members are destroyed in reverse order: the window goes first, then the client it was built
    // on, then the folder, then the server.
    NgircdFixture m_server;
    std::unique_ptr<ClientFolder> m_dir;
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(ConnectedClientTest, AutoConnectRegistersAndShowsTheWelcome) {
    // The 15 s wait covers connecting and registering; on failure the whole server tab is printed.
    ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000))
        << serverText().toStdString();
    // Status panel 1 holds the address with a leading space while connected.
    EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral(" 127.0.0.1:%1").arg(m_server.port()));
    // The Connect1 menu action toggles, so its text names what a click will do next.
    EXPECT_EQ(m_window->findChild<QAction*>(QStringLiteral("Connect1"))->text(), QStringLiteral("Disconnect"));
    // With ConfirmExit=1 and a live connection, closing would ask first.
    EXPECT_TRUE(m_client.needsExitConfirmation());

    // The menu command disconnects; the status and the caption follow.
    m_window->findChild<QAction*>(QStringLiteral("Connect1"))->trigger();
    // The disconnect completes asynchronously, hence the wait before the status checks.
    ASSERT_TRUE(waitFor([this] { return !m_client.connection()->isConnected(); }, 5000));
    EXPECT_EQ(m_window->statusPanel(1)->text(), QStringLiteral(" Disconnected"));
    EXPECT_EQ(m_window->findChild<QAction*>(QStringLiteral("Connect1"))->text(), QStringLiteral("Connect"));
    // Once disconnected the exit question is no longer needed.
    EXPECT_FALSE(m_client.needsExitConfirmation());
}

TEST_F(ConnectedClientTest, ClosingWhileConnectedSaysGoodbyeAndSaves) {
    ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000));
    bool closed = false;
    QObject::connect(m_window.get(), &MainWindow::closed, [&] { closed = true; });
    // Skips the exit question, but the window first sends QUIT and waits for the server.
    m_window->closeWithoutQuestions();
    // The window stays while the server answers the QUIT, then closes.
    EXPECT_TRUE(m_window->isVisible());
    ASSERT_TRUE(waitFor([&] { return closed; }, 5000));
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_client.connection()->isConnected());
    // FirstRun=0 in the saved text shows the settings were written while closing.
    EXPECT_TRUE(m_dir->savedSettings().contains("FirstRun=0\r\n"));
}

TEST_F(ConnectedClientTest, TerminationSignalAnswersAnOpenExitQuestion) {
    ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000));
    // With ConfirmExit set and a connection open, close() raises the ExitQuestion box instead of
    // closing.
    m_window->close();
    // The question waits for an answer without stopping the window.
    ASSERT_NE(m_window->findChild<QMessageBox*>(QStringLiteral("ExitQuestion")), nullptr);
    EXPECT_TRUE(m_window->isVisible());
    // The call the test name ties to a termination signal: it ends the open question and runs the
    // close without asking.
    m_window->closeWithoutQuestions();
    ASSERT_TRUE(waitFor([this] { return !m_window->isVisible(); }, 5000));
    EXPECT_FALSE(m_client.connection()->isConnected());
}

TEST_F(ConnectedClientTest, YesToTheExitQuestionFromTheTrayRunsTheCloseSequence) {
    ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000));
    // Hiding leaves the window as if in the tray, so the question box becomes the only visible
    // window.
    m_window->hide();
    m_window->close();
    auto* question = m_window->findChild<QMessageBox*>(QStringLiteral("ExitQuestion"));
    ASSERT_NE(question, nullptr);
    // The only window on screen: its closing must not end the program first.
    EXPECT_FALSE(question->testAttribute(Qt::WA_QuitOnClose));
    // Yes runs the same goodbye and save sequence as closeWithoutQuestions.
    question->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitFor([this] { return !m_client.connection()->isConnected(); }, 5000));
    EXPECT_TRUE(m_dir->savedSettings().contains("FirstRun=0\r\n"));
}

// The colour the view draws the line holding `text` in (its first run).
QColor lineColour(ConversationView* view, const QString& text) {
    // Scans the view's lines in order and takes the first whose text holds `text`, then reads the
    // same index from the source store, so view lines and stored lines correspond one to one.
    for (qsizetype i = 0; i < view->lineCount(); ++i) {
        if (view->lineText(i).contains(text)) {
            const OutputLine& line = view->source()->lines()[size_t(i)];
            // A line with no runs, or no match, gives a default QColor.
            return line.runs.isEmpty() ? QColor() : QColor::fromRgb(line.runs.first().colour);
        }
    }
    return {};
}

QStringList shownNicks(NickListView* list) {
    // Item texts in list order, mode prefixes such as "@" included.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST_F(ConnectedClientTest, ChannelLifeShowsInItsTabAndNickList) {
    ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000));
    typeLine(QStringLiteral("/join #test"));
    // One tab for the server plus the new channel; the new tab also comes to the front.
    ASSERT_TRUE(waitFor([this] { return m_window->tabBar()->count() == 2; }, 15000));
    EXPECT_EQ(m_window->tabBar()->tabText(1), QStringLiteral("#test"));
    EXPECT_EQ(m_window->tabBar()->currentIndex(), 1);
    ConversationPage* channel = m_window->page(1);
    ASSERT_NE(channel->nickListView(), nullptr);
    // The channel's creator appears alone and with the operator prefix.
    ASSERT_TRUE(waitFor([&] { return shownNicks(channel->nickListView()) == QStringList{"@tester"}; }));

    // A second, raw connection under the nick "peer", driven line by line by the test.
    IrcPeer peer("peer");
    ASSERT_TRUE(peer.connectTo(m_server.port()));
    peer.send("JOIN #test");
    // The literal is split after each escape because a hex escape takes in every hex digit after
    // it; "\x03" then "4red" keeps the colour number as text. Bold and colour codes are expected
    // to be dropped from the shown line, and the last word is bytes that are not UTF-8, whose
    // shown form is checked below.
    peer.send("PRIVMSG #test :\x02"
              "Hello\x02 from \x03"
              "4red\x03 and \xCF\xF0\xE8\xE2\xE5\xF2");
    // A CTCP ACTION, expected as "* peer waves".
    peer.send("PRIVMSG #test :\x01"
              "ACTION waves\x01");
    // Sent to our nick rather than the channel, so it opens a private tab, checked later.
    peer.send("PRIVMSG tester :a private word");
    // The action was sent after the join and the message on one connection, so once it shows,
    // those have shown too.
    ASSERT_TRUE(waitFor([&] { return channel->view()->toPlainText().contains(QStringLiteral("* peer waves")); }));
    const QString shown = channel->view()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("* peer (127.0.0.1) joins #test"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("<peer> Hello from red and \u041f\u0440\u0438\u0432\u0435\u0442")))
        << shown.toStdString();
    // The peer is listed without a prefix, after ourselves.
    EXPECT_EQ(shownNicks(channel->nickListView()), (QStringList{"@tester", "peer"}));

    // Each kind of line in the colour its class has in the scheme.
    const ColorScheme& scheme = m_client.settings().activeScheme;
    // QRgb carries alpha in its top byte; masking with 0xFFFFFF leaves the 24-bit colour the
    // scheme stores.
    EXPECT_EQ(lineColour(channel->view(), QStringLiteral("joins")).rgb() & 0xFFFFFF,
              schemeColour(scheme, ColourClass::Join));
    EXPECT_EQ(lineColour(channel->view(), QStringLiteral("<peer>")).rgb() & 0xFFFFFF,
              schemeColour(scheme, ColourClass::OtherText));
    EXPECT_EQ(lineColour(channel->view(), QStringLiteral("waves")).rgb() & 0xFFFFFF,
              schemeColour(scheme, ColourClass::Action));

    // What the user types reaches the other user, and shows as our own line.
    typeLine(QStringLiteral("hi peer"));
    // The server relays our channel text to the peer, which sees exactly this line.
    ASSERT_TRUE(peer.waitForLine("PRIVMSG #test :hi peer"));
    EXPECT_TRUE(channel->view()->toPlainText().contains(QStringLiteral("<tester> hi peer")));

    // The private message sent earlier has by now opened a third tab named after the sender.
    ASSERT_TRUE(waitFor([this] { return m_window->tabBar()->count() == 3; }));
    EXPECT_EQ(m_window->tabBar()->tabText(2), QStringLiteral("peer"));
    EXPECT_TRUE(m_window->page(2)->view()->toPlainText().contains(QStringLiteral("<peer> a private word")));

    peer.send("QUIT :bye");
    // The peer's QUIT removes it from the channel's nick list.
    ASSERT_TRUE(waitFor([&] { return shownNicks(channel->nickListView()) == QStringList{"@tester"}; }));

    // For a person's look at it: QUORVEL_SCREENSHOTS=<folder> keeps a picture.
    if (const QString folder = qEnvironmentVariable("QUORVEL_SCREENSHOTS"); !folder.isEmpty()) {
        // A fixed size keeps each saved picture the same dimensions.
        m_window->resize(760, 420);
        m_window->grab().save(folder + QStringLiteral("/channel.png"));
    }
}

// The item of `menu` (or of its submenus) with this text.
QAction* menuItem(QMenu* menu, const QString& text) {
    // Depth-first over the menu in order, descending into submenus; the first action with this
    // exact text wins, and nullptr means none.
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = menuItem(action->menu(), text))
                return inner;
    }
    return nullptr;
}

class ConnectedMenusTest : public ConnectedClientTest {
protected:
    // We are in #test with the peer; its tab is in front.
    void joinWithPeer() {
        ASSERT_TRUE(waitFor([this] { return serverText().contains(QStringLiteral("Welcome")); }, 15000));
        typeLine(QStringLiteral("/join #test"));
        ASSERT_TRUE(waitFor([this] { return m_window->tabBar()->count() == 2; }, 15000));
        // The peer joins only after we are in #test, so we are the channel's operator and the peer
        // is not.
        ASSERT_TRUE(m_peer.connectTo(m_server.port()));
        m_peer.send("JOIN #test");
        // 366 is the end-of-names reply, so the peer's join is complete on the server before our
        // list is checked.
        ASSERT_TRUE(m_peer.waitForLine("366 peer #test"));
        ASSERT_TRUE(waitFor([this] { return shownNicks(channel()->nickListView()).contains("peer"); }));
    }
    // The first channel joined sits in tab 1.
    ConversationPage* channel() const { return m_window->page(1); }

    // Right-clicks the peer in the nick list, as the user does, and chooses `item`.
    void nickMenuItem(const QString& item) {
        NickListView* list = channel()->nickListView();
        // MatchEndsWith finds the peer whatever mode prefix is put before its nick.
        const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("peer"), Qt::MatchEndsWith);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        // Emitting the signal runs the same handler as a right-click, at the centre of the peer's
        // row.
        emit list->customContextMenuRequested(list->visualItemRect(found.first()).center());
        QMenu* menu = m_window->menus()->nickMenu();
        ASSERT_TRUE(menu->isVisible());
        QAction* action = menuItem(menu, item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        // The menu is hidden before the action fires so no popup stays open; trigger() runs the
        // action at once.
        menu->hide();
        action->trigger();
    }

    IrcPeer m_peer{"peer"};
};

TEST_F(ConnectedMenusTest, NickMenuControlReachesTheChannelItWasOpenedOn) {
    joinWithPeer();
    // A /join elsewhere moves the target; the menu still acts on #test.
    typeLine(QStringLiteral("/join #other"));
    // After this join the client's current target is #other, not #test.
    ASSERT_TRUE(waitFor([this] { return m_client.windows()->currentTarget() == "#other"; }, 15000));

    nickMenuItem(QStringLiteral("Op"));
    ASSERT_TRUE(m_peer.waitForLine("MODE #test +o peer"));
    nickMenuItem(QStringLiteral("Ban, Kick (address)"));
    ASSERT_TRUE(m_peer.waitForLine("MODE #test +b *!*@127.0.0.1"));
    ASSERT_TRUE(m_peer.waitForLine("KICK #test peer"));
}

TEST_F(ConnectedMenusTest, CommandProcessorJoinsAndTheTabMenuShowsTheTopic) {
    joinWithPeer();
    // The Join1 menu action opens the command processor dialog.
    m_window->findChild<QAction*>(QStringLiteral("Join1"))->trigger();
    auto* dialog = m_window->findChild<CommandProcessorDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->field()->setText(QStringLiteral("dev"));
    dialog->accept();
    // Entering "dev" leads to a #dev window; an index above 0 is a tab other than the server's.
    ASSERT_TRUE(waitFor([this] { return m_client.windows()->findWindow("#dev") > 0; }, 15000));

    // Brings #test back to the front after #dev took it.
    m_client.windows()->tabChanged(1);
    m_peer.send("TOPIC #test :menus work");
    ASSERT_TRUE(waitFor([this] { return channel()->view()->toPlainText().contains(QStringLiteral("menus work")); }));
    m_window->menus()->showTabMenu(channel(), QPoint(10, 10));
    QMenu* menu = m_window->menus()->tabMenu();
    QAction* showTopic = menuItem(menu, QStringLiteral("Show Topic"));
    ASSERT_NE(showTopic, nullptr);
    menu->hide();
    // The topic already shows once from the TOPIC above, so the check is for the count rising, not
    // for its presence.
    const int before = channel()->view()->toPlainText().count(QStringLiteral("menus work"));
    showTopic->trigger();
    ASSERT_TRUE(waitFor([&] { return channel()->view()->toPlainText().count(QStringLiteral("menus work")) > before; }))
        << channel()->view()->toPlainText().toStdString();
}

TEST_F(ConnectedMenusTest, ChannelListSortsAndJoinsFromItsMenu) {
    joinWithPeer();
    // Two more channels give the list something to sort; the names reply for the last one marks
    // both joins as done.
    m_peer.send("JOIN #zzz");
    m_peer.send("JOIN #aaa");
    ASSERT_TRUE(m_peer.waitForLine("366 peer #aaa"));
    typeLine(QStringLiteral("/list"));
    ChannelListModel* model = m_client.channelList();
    ASSERT_TRUE(waitFor(
        [&] {
            const int index = m_client.windows()->findWindow(m_client.windows()->channelListCaption());
            // The list window gets TabMarkListComplete once the whole reply has arrived.
            return index > 0 && m_client.windows()->window(index)->tabMark() == TabMarkListComplete;
        },
        15000));
    const int index = m_client.windows()->findWindow(m_client.windows()->channelListCaption());
    // The list tab comes to the front before its tab menu is used.
    m_client.windows()->tabChanged(index);
    ConversationPage* page = m_window->page(index);

    m_window->menus()->showTabMenu(page, QPoint(10, 10));
    QMenu* menu = m_window->menus()->tabMenu();
    // "Name" sorts the list by channel name.
    QAction* byName = menuItem(menu, QStringLiteral("Name"));
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->isEnabled());
    menu->hide();
    byName->trigger();
    // At least #test, #zzz and #aaa are listed, and ascending by name puts #aaa first.
    ASSERT_GE(model->rowCount(), 3);
    EXPECT_EQ(model->row(0).channel, "#aaa");

    page->channelListView()->setCurrentIndex(model->index(0, 0));
    // Joins whatever row is current in the list view, here row 0.
    m_window->menus()->joinSelectedChannel(page);
    ASSERT_TRUE(waitFor([this] { return m_client.windows()->findWindow("#aaa") > 0; }, 15000));
}

} // namespace
