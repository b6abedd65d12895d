// Language files as the user meets them: the Language menu, the start's
// choice, menus, dialogs and server texts in Russian, back to English at
// once, a damaged file that changes nothing, and texts that stay plain.
#include "ClientFolder.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "config/LanguageFile.h"
#include "conversation/ConversationPage.h"
#include "conversation/ConversationView.h"
#include "frame/MainWindow.h"
#include "frame/TrayIcon.h"
#include "options/OptionsDialog.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Directory of the shipped language files; QUORVEL_SOURCE_DIR is pasted in as a string literal, so
// the path ends with a slash and file names are appended directly.
const QString kShipped = QStringLiteral(QUORVEL_SOURCE_DIR "/lang/");

// Reads the shipped file again on every call, so expected texts come from the file and are never
// typed into the test. The entry is dereferenced unchecked, so callers must ask only for section
// and key pairs that the file holds.
QString entry(const QString& file, const QByteArray& section, int key) {
    return Text::toUnicode(*LanguageFile::read(kShipped + file).entry(section, key));
}

// Fixture: a client folder holding the English and Russian files plus a damaged copy, a client
// that has made its start-up language choice, and a main window shown afterwards.
class LanguageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The client finds its language files in its own folder, so both shipped files are copied
        // there before loading.
        for (const char* name : {"english.lng", "russian.lng"})
            ASSERT_TRUE(QFile::copy(kShipped + name, m_dir.path() + "/" + name));
        // A damaged file: no [NamePopup], so it does not count as loaded.
        QByteArray broken;
        QFile english(kShipped + "english.lng");
        ASSERT_TRUE(english.open(QIODevice::ReadOnly));
        broken = english.readAll();
        // Only the section header is renamed, so every other entry stays intact and the NamePopup
        // section alone is what the loader misses.
        broken.replace("[NamePopup]", "[NoSuchSection]");
        // The file is written under an upper-case name, yet the tests look up its menu item with
        // the caption Broken.
        QFile file(m_dir.path() + "/BROKEN.LNG");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
        file.close();

        m_dir.load(m_client);
        // The start as on a Russian desktop, whatever this machine's language is.
        m_client.settings().language = "unknown";
        // Runs while the setting is unknown, so the choice falls to this start-up step; the first
        // test expects Russian to be the one checked.
        m_client.chooseLanguageAtStart(true);
        // The window is built after the choice, so its menus and hints are created with the
        // Russian texts already in force.
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
    }

    // Widgets are found by object name; findChild gives null when none matches, which is why the
    // tests assert non-null before using a result.
    QMenu* menu(const char* name) const { return m_window->findChild<QMenu*>(QString::fromLatin1(name)); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QString::fromLatin1(name)); }
    // Language items are named "Language_" followed by the caption shown in the menu.
    QAction* languageItem(const char* caption) const {
        return m_window->findChild<QAction*>(QStringLiteral("Language_") + QString::fromLatin1(caption));
    }
    // Page 0 is the server tab, so this is the text of the server view.
    QString serverText() const { return m_window->page(0)->view()->toPlainText(); }

    // Lines end in CRLF as in the settings file; the single server gives the window its server
    // tab.
    ClientFolder m_dir{"[Main]\r\nNickname=me\r\nLanguage=unknown\r\n[IRC-Servers]\r\nServerCount=1\r\n"
                       "Server1=irc.example.net:6667\r\n"};
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(LanguageWindowTest, RussianOnARussianDesktopAndEnglishAtOnceByTheMenu) {
    QMenu* language = menu("Language1");
    ASSERT_NE(language, nullptr);
    EXPECT_TRUE(language->menuAction()->isVisible());
    ASSERT_NE(languageItem("Russian"), nullptr);
    ASSERT_NE(languageItem("English"), nullptr);
    ASSERT_NE(languageItem("Broken"), nullptr);
    // The checked item confirms that the start-up choice picked Russian.
    EXPECT_TRUE(languageItem("Russian")->isChecked());
    EXPECT_FALSE(languageItem("English")->isChecked());

    // Menus, items, hints and server texts are Russian.
    const QString russianFile = entry("russian.lng", "Main", 1);
    // Guard: if the Russian file held the English caption, every comparison below would pass even
    // with English shown.
    ASSERT_NE(russianFile, QStringLiteral("&File"));
    EXPECT_EQ(menu("File1")->title(), russianFile);
    EXPECT_EQ(action("Options1")->text(), entry("russian.lng", "Main", 8));
    // The tray menu has its own Exit action, Exit2, separate from the main menu's, and it must be
    // translated as well.
    EXPECT_EQ(m_window->tray()->menu()->findChild<QAction*>(QStringLiteral("Exit2"))->text(),
              entry("russian.lng", "Main", 9))
        << "the tray's Exit too";
    EXPECT_EQ(action("Connect1")->text(), entry("russian.lng", "Main", 6));
    EXPECT_EQ(action("ToolButton2")->toolTip(), entry("russian.lng", "Hints", 2));
    // Our own join comes first, so the #chat window exists when the second join is printed into
    // it.
    m_client.dispatchServerLine(":me!u@h JOIN :#chat");
    m_client.dispatchServerLine(":bob!u@h JOIN :#chat");
    const ConversationView* chat = m_window->page(m_client.windows()->findWindow("#chat"))->view();
    // The join line is built as nick, host in parentheses, the Russian entry, then the channel.
    EXPECT_TRUE(chat->toPlainText().contains(QStringLiteral("bob (h) ") + entry("russian.lng", "Text", 1) + " #chat"))
        << chat->toPlainText().toStdString();

    // A dialog opened now is Russian as well.
    m_window->openOptions(false);
    OptionsDialog* options = m_window->optionsDialog();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->windowTitle(), entry("russian.lng", "Options", 1));
    EXPECT_EQ(options->pages()->tabText(0), entry("russian.lng", "Options", 78));
    EXPECT_EQ(options->findChild<QCheckBox*>(QStringLiteral("CheckBox45"))->text(),
              entry("russian.lng", "Options", 114));
    // Closed with reject so nothing from the dialog is applied before the language changes.
    options->reject();

    // English at once, and remembered.
    languageItem("English")->trigger();
    EXPECT_TRUE(languageItem("English")->isChecked());
    EXPECT_FALSE(languageItem("Russian")->isChecked());
    EXPECT_EQ(menu("File1")->title(), QStringLiteral("&File"));
    EXPECT_EQ(action("Options1")->text(), QStringLiteral("Options"));
    // A line handled after the switch uses the English join text at once, with no restart.
    m_client.dispatchServerLine(":carol!u@h JOIN :#chat");
    EXPECT_TRUE(chat->toPlainText().contains(QStringLiteral("carol (h) joins #chat")))
        << chat->toPlainText().toStdString();
    // The setting holds the caption, so the choice is written out with the other settings.
    EXPECT_EQ(m_client.settings().language, "English");
}

// Picking a file that fails to load leaves the check mark, the menu texts, the setting and the
// loaded entries exactly as they were.
TEST_F(LanguageWindowTest, ADamagedFileChangesNothing) {
    const QString before = menu("File1")->title();
    languageItem("Broken")->trigger();
    EXPECT_FALSE(languageItem("Broken")->isChecked());
    EXPECT_TRUE(languageItem("Russian")->isChecked());
    EXPECT_EQ(menu("File1")->title(), before);
    EXPECT_EQ(m_client.settings().language, "Russian");
    // Compares raw entries rather than widget texts, showing that the client's loaded data is
    // still the Russian file and was not partly replaced.
    EXPECT_EQ(m_client.language().entry("Main", 1), LanguageFile::read(kShipped + "russian.lng").entry("Main", 1));
}

TEST_F(LanguageWindowTest, QuestionsWaitWithoutStoppingTheWindow) {
    // Precondition: tabbed mode is on, which the Yes answer below turns off.
    ASSERT_TRUE(m_client.settings().tabbed);
    action("Pause1")->trigger();
    auto* question = m_window->findChild<QMessageBox*>(QStringLiteral("MultipageQuestion"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), entry("russian.lng", "Main", 51));
    // Plain text format means markup in a language entry is shown as written.
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    // Lines are still handled while it is open.
    m_client.dispatchServerLine(":srv NOTICE me :still here");
    // waitFor keeps events running for up to 2000 ms; it can only pass if line handling goes on
    // while the question is still open.
    EXPECT_TRUE(waitFor([&] { return serverText().contains(QStringLiteral("still here")); }, 2000));
    question->button(QMessageBox::No)->click();
    EXPECT_TRUE(m_client.settings().tabbed);
    // Pause1's check mark follows the tabbed setting: No keeps both, and Yes below clears both.
    EXPECT_TRUE(action("Pause1")->isChecked());

    action("Pause1")->trigger();
    question = m_window->findChild<QMessageBox*>(QStringLiteral("MultipageQuestion"));
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Yes)->click();
    EXPECT_FALSE(m_client.settings().tabbed);
    EXPECT_FALSE(action("Pause1")->isChecked());
}

TEST(LanguageMarkup, TextsFromAFileAreShownAsWritten) {
    // The setting names the caption Markup, while the file is written in lower case as markup.lng.
    ClientFolder dir{"[Main]\r\nLanguage=Markup\r\n"};
    ASSERT_TRUE(dir.isValid());
    QFile english(kShipped + "english.lng");
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray text = english.readAll();
    // Each pattern starts with a newline, so only the entry line that begins with that key is
    // changed; if the shipped text differed, nothing would be replaced and the expectations would
    // fail.
    text.replace("\n1=Connect/Disconnect", "\n1=<b>Connect</b>");
    text.replace("\n13=Server:port like", "\n13=<i>Server</i> like");
    QFile file(dir.path() + "/markup.lng");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    Client client;
    dir.load(client);
    // The edited file loaded, so its required sections are intact.
    ASSERT_EQ(client.settings().language, "Markup");
    MainWindow window(client);
    const QString hint = window.findChild<QAction*>(QStringLiteral("ToolButton1"))->toolTip();
    // Hints are shown as rich text inside <qt>, so the entry's angle brackets are escaped as
    // entities and appear as characters.
    EXPECT_EQ(hint, QStringLiteral("<qt>&lt;b&gt;Connect&lt;/b&gt;</qt>")) << "shown as the characters, not bold";
    window.openOptions(false);
    auto* label = window.optionsDialog()->findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("<i>Server</i> like irc.libera.chat:6667"));
    // The label keeps the raw text unescaped and shows it as plain text instead.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    window.optionsDialog()->reject();
}

} // namespace
