// The Options dialog driven as a user drives it: typing, clicking the list
// buttons, OK and Cancel, and what the program and its settings file make
// of that.
#include "options/OptionsDialog.h"
#include "ClientFolder.h"
#include "FakeIrcServer.h"
#include "FakeSoundPlayer.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "app/IdlePass.h"
#include "config/IniFile.h"
#include "conversation/InputLine.h"
#include "frame/MainToolBar.h"
#include "frame/MainWindow.h"
#include "irc/IrcConnection.h"
#include "options/OptionsModel.h"
#include "options/SoundsPage.h"
#include "output/Palette.h"
#include "spell/SpellChecker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    void start(const QByteArray& settings) {
        m_dir = std::make_unique<ClientFolder>(settings);
        ASSERT_TRUE(m_dir->isValid());
        ASSERT_TRUE(m_config.isValid());
        m_dir->load(m_client);
        m_client.setSoundPlayer(&m_player);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->setAutostartFolder(m_config.path());
        m_window->runDeferredStartup();
        m_window->show();
    }
    void TearDown() override {
        m_window.reset();
        m_client.setSoundPlayer(nullptr);
    }
    OptionsDialog* open(bool soundSetup = false) {
        m_window->openOptions(soundSetup);
        OptionsDialog* dialog = m_window->optionsDialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }
    template <typename T> T* child(const char* name) const {
        T* found = m_window->optionsDialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void retype(const char* edit, const QString& text) {
        QLineEdit* line = child<QLineEdit>(edit);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    // Clicks where the user sees the control, once a page switch has laid it
    // out: near its left edge, where a check box's mark is (a wide check box
    // takes no clicks right of its caption).
    void click(const char* button) {
        QCoreApplication::processEvents();
        QAbstractButton* target = child<QAbstractButton>(button);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(std::min(8, target->width() / 2), target->height() / 2));
    }
    void selectItem(const char* list, const QString& text) {
        QCoreApplication::processEvents();
        QListWidget* widget = child<QListWidget>(list);
        const QList<QListWidgetItem*> items = widget->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(items.first()).center());
    }
    QStringList items(const char* list) const {
        QStringList texts;
        QListWidget* widget = child<QListWidget>(list);
        for (int i = 0; i < widget->count(); ++i)
            texts << widget->item(i)->text();
        return texts;
    }

    QTemporaryDir m_config;
    std::unique_ptr<ClientFolder> m_dir;
    Client m_client;
    FakeSoundPlayer m_player;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(OptionsDialogTest, ChoicesMadeInTheDialogAreInTheFileAfterClosing) {
    start("[Main]\r\nNickname=tester\r\nConfirmExit=0\r\n"
          "[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.old.example:6667\r\n"
          "[IRC-Channels]\r\nChannelCount=1\r\nChannel1=#old\r\n");
    QAction* options = m_window->findChild<QAction*>(QStringLiteral("Options1"));
    ASSERT_NE(options, nullptr);
    options->trigger();
    ASSERT_NE(m_window->optionsDialog(), nullptr);

    retype("Edit1", QStringLiteral("Zoya"));
    retype("SaslUserEdit", QStringLiteral(" zoya "));
    retype("SaslPassEdit", QStringLiteral("zoyas-secret"));
    retype("SslClientCertEdit", QStringLiteral("/home/zoya/zoya.pem"));
    EXPECT_EQ(child<QLineEdit>("SaslPassEdit")->echoMode(), QLineEdit::Password);
    retype("Edit8", QStringLiteral("irc.new.example:6697"));
    click("BitBtn1");
    retype("Edit8", QStringLiteral("bad.example:0"));
    click("BitBtn1");
    EXPECT_EQ(items("ListBox1"), (QStringList{"irc.new.example:6697", "irc.old.example:6667"}));
    selectItem("ListBox1", QStringLiteral("irc.new.example:6697"));
    EXPECT_EQ(child<QLineEdit>("Edit8")->text(), QStringLiteral("irc.new.example:6697")) << "a click copies";

    child<QTabWidget>("BLPageControl1")->setCurrentIndex(OptionsModel::ChannelsPage);
    retype("Edit10", QStringLiteral("quorvel"));
    QTest::keyClick(child<QLineEdit>("Edit10"), Qt::Key_Return);
    EXPECT_EQ(items("ListBox2"), (QStringList{"#old", "#quorvel"}));
    selectItem("ListBox2", QStringLiteral("#quorvel"));
    click("CheckBox20");

    click("BitBtn10");
    EXPECT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    EXPECT_EQ(m_client.settings().nickname, "Zoya");
    EXPECT_EQ(m_client.settings().saslUser, "zoya");
    EXPECT_EQ(m_client.settings().saslPass, "zoyas-secret");
    EXPECT_EQ(m_client.settings().sslClientCert, "/home/zoya/zoya.pem");
    EXPECT_EQ(m_client.settings().activeServerEntry(), "irc.new.example:6697");

    m_window->close();
    IniFile ini;
    ini.setText(m_dir->savedSettings());
    EXPECT_EQ(ini.readString("Main", "Nickname"), "Zoya");
    EXPECT_FALSE(m_dir->savedSettings().contains("secret")) << "the login's password is stored encoded";
    EXPECT_EQ(ini.readString("Main", "AutoJoin"), "1");
    EXPECT_EQ(ini.readString("IRC-Servers", "ServerCount"), "2");
    EXPECT_EQ(ini.readString("IRC-Servers", "Server1"), "irc.new.example:6697");
    EXPECT_EQ(ini.readString("IRC-Servers", "ActiveServer"), "0");
    EXPECT_EQ(ini.readString("IRC-Channels", "Channel2"), "#quorvel");
    EXPECT_EQ(ini.readString("IRC-Channels", "HotChannels"), "1");
}

TEST_F(OptionsDialogTest, FirstRunOpensTheDialogAndConnectsAfterIt) {
    FakeIrcServer server;
    ASSERT_TRUE(server.listen());
    start("[Main]\r\nFirstRun=1\r\nAutoConnect=1\r\n[IRC-Servers]\r\nServerCount=1\r\nServer1=" + server.entry() +
          "\r\n");
    ASSERT_NE(m_window->optionsDialog(), nullptr) << "the first run opens Options";
    EXPECT_TRUE(m_window->optionsDialog()->isModal());
    spinEventLoop(200);
    EXPECT_FALSE(server.hasClient()) << "no connection before the dialog is closed";
    retype("Edit1", QString());
    click("BitBtn10");
    EXPECT_TRUE(server.waitForClient());
    EXPECT_GE(m_client.settings().nickname.size(), 4) << "an empty nickname got a random one";
}

TEST_F(OptionsDialogTest, AChosenSoundIsKeptAfterOkAndInTheFile) {
    start("[Main]\r\nConfirmExit=0\r\nEnableSound=0\r\n");
    OptionsDialog* dialog = open(true);
    ASSERT_NE(dialog, nullptr);
    const QString file = m_config.filePath(QStringLiteral("join.ogg"));
    // The third event, then the file the file dialog would hand back.
    QListWidget* events = child<QListWidget>("ListBox5");
    events->setCurrentRow(5);
    EXPECT_EQ(events->currentItem()->text(), QStringLiteral("Join event"));
    auto* page = dialog->findChild<SoundsPage*>(QStringLiteral("TabSheet6"));
    ASSERT_NE(page, nullptr);
    page->setFileForSelectedEvent(file);
    EXPECT_EQ(child<QPushButton>("Button2")->text(), file);
    click("CheckBox12");
    click("BitBtn10");
    EXPECT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    EXPECT_TRUE(m_client.settings().enableSound);
    EXPECT_TRUE(m_window->findChild<QAction*>(QStringLiteral("EnableSound1"))->isChecked());

    m_window->close();
    IniFile ini;
    ini.setText(m_dir->savedSettings());
    EXPECT_EQ(ini.readString("Sounds", "Event6"), file.toUtf8());
    EXPECT_EQ(ini.readString("Main", "EnableSound"), "1");
}

TEST_F(OptionsDialogTest, APreviewedSoundIsForgottenOnCancel) {
    start("[Main]\r\nEnableSound=1\r\nSoundVolume=80\r\n[Sounds]\r\nEvent1=snd\\old.wav\r\n");
    OptionsDialog* dialog = open(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(child<QTabWidget>("BLPageControl1")->currentIndex(), int(OptionsModel::SoundsPage));
    EXPECT_FALSE(m_client.settings().enableSound) << "muted while open";
    QPushButton* file = child<QPushButton>("Button2");
    EXPECT_EQ(file->text(), QStringLiteral("snd\\old.wav"));

    click("BitBtn9");
    ASSERT_EQ(m_player.started.size(), 1);
    EXPECT_TRUE(m_player.started.first().endsWith(QStringLiteral("/snd/old.wav")));
    EXPECT_FALSE(child<QToolButton>("BitBtn9")->isVisible());
    EXPECT_TRUE(child<QToolButton>("BitBtn12")->isVisible());
    m_player.finish();
    EXPECT_TRUE(child<QToolButton>("BitBtn9")->isVisible()) << "the end of playback brings play back";

    child<QSlider>("TrackBar1")->setValue(70);
    EXPECT_EQ(m_client.settings().soundVolume, 30);
    EXPECT_EQ(m_player.volumes.last(), 30) << "the playing sound follows at once";
    click("Button2"); // takes the file away
    EXPECT_EQ(file->text(), QStringLiteral("No Sound"));
    EXPECT_TRUE(m_client.settings().sounds[0].isEmpty());

    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    EXPECT_EQ(m_client.settings().sounds[0], "snd\\old.wav");
    EXPECT_EQ(m_client.settings().soundVolume, 80);
    EXPECT_TRUE(m_client.settings().enableSound);
}

TEST_F(OptionsDialogTest, WithoutAnAudioOutputNothingOffersToPlay) {
    start("[Main]\r\nEnableSound=1\r\n[Sounds]\r\nEvent1=snd\\old.wav\r\n");
    QAction* button = m_window->toolBar()->findChild<QAction*>(QStringLiteral("ToolButton3"));
    ASSERT_NE(button, nullptr);
    QWidget* buttonWidget = m_window->toolBar()->widgetForAction(button);
    ASSERT_NE(buttonWidget, nullptr);
    QAction* enableSound = m_window->findChild<QAction*>(QStringLiteral("EnableSound1"));
    // The output goes and comes back: the next idle pass follows.
    for (const bool available : {true, false, true}) {
        SCOPED_TRACE(available ? "with an output" : "without one");
        m_player.available = available;
        m_client.idlePass()->run();
        EXPECT_EQ(button->isEnabled(), available);
        EXPECT_EQ(buttonWidget->isEnabled(), available);
        // Its right button switches sound only when there is sound to switch.
        const bool before = enableSound->isChecked();
        const QPoint middle = buttonWidget->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, middle, buttonWidget->mapToGlobal(middle), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(buttonWidget, &press);
        EXPECT_EQ(enableSound->isChecked(), available ? !before : before);

        ASSERT_NE(open(true), nullptr);
        EXPECT_EQ(child<QToolButton>("BitBtn9")->isEnabled(), available);
        EXPECT_EQ(child<QToolButton>("BitBtn12")->isEnabled(), available);
        EXPECT_EQ(m_window->optionsDialog()->findChild<QLabel*>(QStringLiteral("NoAudioLabel")) != nullptr, !available);
        click("BitBtn9");
        EXPECT_EQ(m_player.started.size(), available ? 1 : 0);
        m_player.stop();
        m_player.started.clear();
        QTest::keyClick(m_window->optionsDialog(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    }
}

TEST_F(OptionsDialogTest, ChangingTheServerWhileConnectedAsksAndNoChangesNothing) {
    FakeIrcServer server;
    ASSERT_TRUE(server.listen());
    start("[Main]\r\nNickname=tester\r\nEnableSound=1\r\n[IRC-Servers]\r\nServerCount=2\r\nServer1=" + server.entry() +
          "\r\nServer2=zz.example:6667\r\n");
    m_client.connectCommand();
    ASSERT_TRUE(server.waitForLines(2));
    open();
    retype("Edit1", QStringLiteral("other"));
    selectItem("ListBox1", QStringLiteral("zz.example:6667"));
    click("BitBtn10");
    QMessageBox* question = nullptr;
    ASSERT_TRUE(waitFor([&] {
        question = m_window->optionsDialog()->findChild<QMessageBox*>(QStringLiteral("ServerChangeQuestion"));
        return question && question->isVisible();
    }));
    EXPECT_EQ(question->text(),
              QStringLiteral("You are now connected to a IRC server. The connection will be closed. Continue?"));
    QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
    EXPECT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    EXPECT_EQ(m_client.settings().activeServer, 0);
    EXPECT_EQ(m_client.settings().nickname, "tester");
    EXPECT_TRUE(m_client.settings().enableSound);
    EXPECT_TRUE(m_client.connection()->isConnected() || m_client.connection()->isConnecting());

    // Yes closes the connection first; the new nickname waits for the next.
    open();
    retype("Edit1", QStringLiteral("other"));
    selectItem("ListBox1", QStringLiteral("zz.example:6667"));
    click("BitBtn10");
    ASSERT_TRUE(waitFor([&] {
        question = m_window->optionsDialog()
                       ? m_window->optionsDialog()->findChild<QMessageBox*>(QStringLiteral("ServerChangeQuestion"))
                       : nullptr;
        return question && question->isVisible();
    }));
    QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
    EXPECT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    EXPECT_TRUE(server.waitForClientGone());
    EXPECT_EQ(m_client.settings().activeServerEntry(), "zz.example:6667");
    EXPECT_EQ(m_client.settings().nickname, "other");
}

TEST_F(OptionsDialogTest, ColoursAndFontApplyToTheWindowOnlyWhenTouched) {
    start("[Main]\r\nColorSchemeCount=1\r\n");
    const ColorScheme before = m_client.settings().activeScheme;
    const QFont inputFont = m_window->inputLine()->font();
    // A font in the working copy that the font dialog did not choose is no
    // change of colours and fonts.
    open()->model().values().fName = "DejaVu Serif";
    click("BitBtn10");
    EXPECT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    EXPECT_EQ(m_client.settings().activeScheme, before);
    EXPECT_NE(m_client.settings().fName, "DejaVu Serif");
    EXPECT_EQ(m_window->inputLine()->font(), inputFont);

    open();
    child<QTabWidget>("BLPageControl1")->setCurrentIndex(OptionsModel::ColorsPage);
    // The sample's first word is "Text"; then the palette's 4 (red).
    QWidget* sample = child<QWidget>("RichEdit1");
    QWidget* viewport = sample->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(viewport, nullptr);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(child<QWidget>("GroupBox8")->property("title").toString().endsWith(QStringLiteral(" - Text")));
    QTest::mouseClick(child<QLineEdit>("Edit19"), Qt::LeftButton);
    click("BitBtn10");
    EXPECT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    EXPECT_EQ(m_client.settings().activeScheme[1], "04");
    EXPECT_EQ(m_window->inputLine()->palette().color(QPalette::Text), QColor::fromRgb(Palette::colour(4)))
        << "the input line shows the new text colour";
}

TEST_F(OptionsDialogTest, TheSpellCheckSwitchTakesTheMarksAwayAtOk) {
    start("[Main]\r\nNickname=tester\r\nConfirmExit=0\r\n");
    if (!m_client.spellChecker().hasDictionaries())
        GTEST_SKIP() << "needs hunspell-en-us and hunspell-ru";
    InputLine* input = m_window->inputLine();
    QTest::keyClicks(input, QStringLiteral("helo there"));
    // The first check waits for the dictionaries, slow to read under the sanitizers.
    ASSERT_TRUE(waitFor([input] { return input->misspeltRanges().size() == 1; }, 20000));

    open();
    child<QTabWidget>("BLPageControl1")->setCurrentIndex(OptionsModel::MiscPage);
    EXPECT_TRUE(child<QCheckBox>("SpellCheckBox")->isChecked()) << "on by default";
    click("SpellCheckBox");
    click("BitBtn10");
    EXPECT_TRUE(waitFor([this] { return m_window->optionsDialog() == nullptr; }));
    EXPECT_FALSE(m_client.settings().spellCheck);
    EXPECT_TRUE(input->misspeltRanges().isEmpty());

    m_window->close();
    IniFile ini;
    ini.setText(m_dir->savedSettings());
    EXPECT_EQ(ini.readString("Main", "SpellCheck"), "0");
}

} // namespace
