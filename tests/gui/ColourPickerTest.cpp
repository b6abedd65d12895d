// The colour picker and the input box as the user reaches them: keys in the
// input line, clicks on the cells, double clicks on the status bar.
#include "ClientFolder.h"
#include "FakeIrcServer.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "conversation/InputLine.h"
#include "dialogs/ColourPickerDialog.h"
#include "dialogs/InputBoxDialog.h"
#include "frame/MainWindow.h"
#include "irc/IrcConnection.h"
#include "output/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture with a fake IRC server, a settings folder that lists only that server, and a shown main
// window with an open session. SetUp waits for two lines from the client and for isSessionOpen,
// then clears what the server received, so each test sees only the lines it causes.
class ColourPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.listen());
        // The folder is loaded into the client before the window is built and connectCommand() is
        // called, so the connection goes to the fake server's entry.
        m_dir = std::make_unique<ClientFolder>("[Main]\r\nNickname=tester\r\nFloodProtection=0\r\n[IRC-Servers]\r\n"
                                               "ServerCount=1\r\nServer1=" +
                                               m_server.entry() + "\r\n");
        ASSERT_TRUE(m_dir->isValid());
        m_dir->load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_client.connectCommand();
        ASSERT_TRUE(m_server.waitForLines(2));
        ASSERT_TRUE(waitFor([this] { return m_client.connection()->isSessionOpen(); }));
        m_server.clearReceived();
        input()->setFocus();
    }
    InputLine* input() const { return m_window->inputLine(); }
    // picker() and inputBox() return null when no dialog is open; the tests poll this to see a
    // dialog close.
    ColourPickerDialog* picker() const { return m_window->colourPicker(); }
    // Cells are addressed by colour number, and clicking one picks that colour.
    void clickCell(int number) {
        ASSERT_NE(picker(), nullptr);
        QTest::mouseClick(picker()->cell(number), Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the window, client and folder go before the
    // server.
    FakeIrcServer m_server;
    std::unique_ptr<ClientFolder> m_dir;
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(ColourPickerTest, CtrlKPutsAColourCodeAtTheCaret) {
    // Typing ab and then Left puts the caret between a and b, so the colour byte lands between
    // them.
    QTest::keyClicks(input(), QStringLiteral("ab"));
    QTest::keyClick(input(), Qt::Key_Left);
    QTest::keyClick(input(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->windowTitle(), QStringLiteral("Colors"));
    EXPECT_EQ(input()->bytes(), "a\x03"
                                "b");
    // Picking colour 4 closes the picker and writes the number as two digits after the byte,
    // giving 04.
    clickCell(4);
    EXPECT_TRUE(waitFor([this] { return picker() == nullptr; }));
    EXPECT_EQ(input()->bytes(), "a\x03"
                                "04b");

    // By key: Shift and the digit 3 is colour 13.
    input()->clear();
    QTest::keyClick(input(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_NE(picker(), nullptr);
    // The key goes to the picker, not to the input line, while the picker is open.
    QTest::keyClick(picker(), Qt::Key_NumberSign, Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([this] { return picker() == nullptr; }));
    EXPECT_EQ(input()->bytes(), "\x03"
                                "13");

    // Esc leaves the lone colour byte.
    input()->clear();
    QTest::keyClick(input(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(picker(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([this] { return picker() == nullptr; }));
    EXPECT_EQ(input()->bytes(), "\x03");
}

TEST_F(ColourPickerTest, AltKSetsTheLineColourOfTypedLines) {
    // A current target is needed so the typed line goes out as a PRIVMSG to #chat.
    m_client.windows()->setCurrentTarget("#chat");
    QTest::keyClick(input(), Qt::Key_K, Qt::AltModifier);
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->windowTitle(), QStringLiteral("Foreground (close for auto)"));
    // The picker asks twice. The first click sets the foreground and retitles the picker for the
    // background; the second click closes it.
    clickCell(4);
    EXPECT_EQ(picker()->windowTitle(), QStringLiteral("Background (close for auto)"));
    clickCell(1);
    EXPECT_TRUE(waitFor([this] { return picker() == nullptr; }));
    EXPECT_EQ(m_client.settings().foreColor, 4);
    EXPECT_EQ(m_client.settings().backColor, 1);

    QTest::keyClicks(input(), QStringLiteral("hello"));
    QTest::keyClick(input(), Qt::Key_Return);
    ASSERT_TRUE(m_server.waitForLines(1));
    // Each typed line is prefixed with the colour byte and 04,01, the two settings written as two
    // digits each.
    EXPECT_EQ(m_server.receivedLines().first(), "PRIVMSG #chat :\x03"
                                                "04,01hello");

    // A double click on the swatch opens it again; closing at once means no
    // line colour.
    QWidget* swatch = m_window->findChild<QWidget*>(QStringLiteral("StatusPanel0"));
    ASSERT_NE(swatch, nullptr);
    QTest::mouseDClick(swatch, Qt::LeftButton);
    ASSERT_NE(picker(), nullptr);
    // reject() closes without a pick, which sets both settings back to -1.
    picker()->reject();
    EXPECT_EQ(m_client.settings().foreColor, -1);
    EXPECT_EQ(m_client.settings().backColor, -1);
}

TEST_F(ColourPickerTest, StatusPanelsOpenTheInputBoxForServerAndTarget) {
    QLabel* target = m_window->statusPanel(2);
    QTest::mouseDClick(target, Qt::LeftButton);
    InputBoxDialog* box = m_window->inputBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Channel/Nick"));
    QTest::keyClicks(box->edit(), QStringLiteral("#two words"));
    QTest::keyClick(box->edit(), Qt::Key_Return);
    EXPECT_EQ(m_window->inputBox(), box) << "a name with a blank is refused; the box stays";
    box->edit()->clear();
    QTest::keyClicks(box->edit(), QStringLiteral("#news"));
    QTest::keyClick(box->edit(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([this] { return m_window->inputBox() == nullptr; }));
    EXPECT_EQ(m_client.windows()->currentTarget(), "#news");

    // Another server: the connection ends and the next one goes there.
    FakeIrcServer other;
    ASSERT_TRUE(other.listen());
    QTest::mouseDClick(m_window->statusPanel(1), Qt::LeftButton);
    box = m_window->inputBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Server:port"));
    // Entering the other server's entry ends the first connection and connects there, and
    // activeServerEntry then records it.
    QTest::keyClicks(box->edit(), QString::fromLatin1(other.entry()));
    QTest::keyClick(box->edit(), Qt::Key_Return);
    EXPECT_TRUE(m_server.waitForClientGone());
    EXPECT_TRUE(other.waitForClient());
    EXPECT_EQ(m_client.settings().activeServerEntry(), other.entry());
}

TEST(InputBoxPlace, NearTheRightEdgeTheBoxMovesLeft) {
    // placeFor puts the box above the point by the height given: 500 - 40 = 460. Near the 1280
    // edge, x 1250 is moved left to 1215.
    EXPECT_EQ(InputBoxDialog::placeFor({100, 500}, 1280, 40), QPoint(100, 460));
    EXPECT_EQ(InputBoxDialog::placeFor({1250, 500}, 1280, 40), QPoint(1215, 460));
}

} // namespace
