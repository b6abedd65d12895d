// Smileys as the user meets them: pictures in the conversation, the codes
// given back by copying, a folder set in place of the program's own, and the
// picker.
#include "ClientFolder.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "config/Settings.h"
#include "conversation/ConversationPage.h"
#include "conversation/ConversationView.h"
#include "conversation/InputLine.h"
#include "frame/MainWindow.h"
#include "notify/PopupManager.h"
#include "notify/PopupWindow.h"
#include "output/WindowRegistry.h"
#include "smileys/SmileyPicker.h"
#include "smileys/SmileyPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A picture of the key colour with a line of `ink` across its middle.
QImage picture(int width, int height, QColor ink) {
    // The whole picture is filled with the key colour, and the ink line lies on row height / 2,
    // which is row 9 for an 18-pixel-high picture.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    for (int x = 0; x < width; ++x)
        image.setPixelColor(x, height / 2, ink);
    return image;
}

TEST(SmileyFolder, FilesPairWithDefinitionLinesInNameOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("smilies")));
    const QString folder = dir.filePath(QStringLiteral("smilies"));
    // Alphabetical without regard to case: A, b, c.
    ASSERT_TRUE(picture(15, 15, Qt::red).save(folder + QStringLiteral("/b.bmp"), "BMP"));
    ASSERT_TRUE(picture(12, 18, Qt::blue).save(folder + QStringLiteral("/A.bmp"), "BMP"));
    ASSERT_TRUE(picture(20, 10, Qt::green).save(folder + QStringLiteral("/c.BMP"), "BMP"));
    // The first definition line gives three codes to the first picture, the empty second line
    // gives none to the second, and the third gives ";)" to the third. With the files in order
    // A.bmp, b.bmp, c.BMP, only A and c are kept, with four codes between them.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/_define.ini"), ":), :-) , =)\r\n\r\n;)\r\n"));

    SmileyPictures pictures;
    // findFolder returns the path with the folder name as it is on disk, here in lower case.
    EXPECT_EQ(SmileyPictures::findFolder(dir.path()), folder) << "the folder's name in any letter case";
    ASSERT_TRUE(pictures.load(dir.path(), Qt::black));
    EXPECT_EQ(pictures.source(), SmileyPictures::Source::Folder);
    const SmileySet& set = pictures.set();
    ASSERT_EQ(set.pictureCount(), 2) << "the empty second line leaves b.bmp out";
    EXPECT_EQ(set.entries().size(), 4);
    EXPECT_EQ(set.firstCode(0), ":)");
    EXPECT_EQ(set.picture(0).width, 12);
    EXPECT_EQ(set.firstCode(1), ";)");
    EXPECT_EQ(set.picture(1).width, 20);
    // The widest picture kept is c.BMP at 20, and the tallest is A.bmp at 18. b.bmp is left out,
    // so its size counts for neither.
    EXPECT_EQ(set.maxWidth(), 20);
    EXPECT_EQ(set.maxHeight(), 18);
    // The key colour at (1, 1) became the background.
    const QImage prepared = pictures.pixmap(0).toImage();
    EXPECT_EQ(prepared.pixelColor(5, 0), QColor(Qt::black));
    EXPECT_EQ(prepared.pixelColor(5, 9), QColor(Qt::blue));
}

TEST(SmileyFolder, ABadFolderLeavesTheProgramsOwnSet) {
    struct Case {
        const char* name;
        std::function<bool(const QString&)> fill;
    };
    const Case cases[] = {
        {"no definition file", [](const QString& f) { return picture(9, 9, Qt::red).save(f + "/a.bmp", "BMP"); }},
        {"no bitmap", [](const QString& f) { return writeFile(f + "/_define.ini", ":)\r\n"); }},
        {"too large a picture",
         [](const QString& f) {
             return picture(300, 20, Qt::red).save(f + "/a.bmp", "BMP") && writeFile(f + "/_define.ini", ":)\r\n");
         }},
        {"a definition file that is a pipe",
         [](const QString& f) {
             // A definition file that is a FIFO would block a plain read. The case checks that
             // loading returns and falls back instead.
             return picture(9, 9, Qt::red).save(f + "/a.bmp", "BMP") &&
                    ::mkfifo(QFile::encodeName(f + "/_define.ini").constData(), 0600) == 0;
         }},
        {"a picture that is no BMP",
         [](const QString& f) {
             return picture(9, 9, Qt::red).save(f + "/a.bmp", "PNG") && writeFile(f + "/_define.ini", ":)\r\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SMILIES")));
        ASSERT_TRUE(c.fill(dir.filePath(QStringLiteral("SMILIES"))));
        SmileyPictures pictures;
        ASSERT_TRUE(pictures.load(dir.path(), Qt::black));
        EXPECT_EQ(pictures.source(), SmileyPictures::Source::BuiltIn);
        // In every bad case, load still succeeds, using the built-in set of at least 16 pictures.
        EXPECT_GE(pictures.set().pictureCount(), 16);
    }
}

TEST(SmileyFolder, TransparentKeyOfATinyPictureIsItsFirstPixel) {
    // A one-pixel-wide picture has no pixel at (1, 1), so the key colour comes from (0, 0). Red
    // there becomes transparent while green stays opaque.
    QImage one(1, 3, QImage::Format_RGB32);
    one.setPixelColor(0, 0, Qt::red);
    one.setPixelColor(0, 1, Qt::green);
    one.setPixelColor(0, 2, Qt::red);
    const QImage keyed = SmileyPictures::withTransparentKey(one);
    ASSERT_FALSE(keyed.isNull());
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 1)), 255);
    // A picture 257 pixels wide gives a null image instead of a keyed one.
    EXPECT_TRUE(SmileyPictures::withTransparentKey(QImage(257, 5, QImage::Format_RGB32)).isNull());
}

// The 2 × 2 blocks of pixels that are not one colour: none in a picture
// scaled up by doubling its pixels.
int mixedBlocks(const QImage& image) {
    // Only blocks starting at even coordinates are compared against their top-left pixel; an odd
    // last row or column is ignored. A picture enlarged by copying each pixel into a 2 × 2 block
    // scores 0.
    int mixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb corner = image.pixel(x, y);
            mixed += image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
                     image.pixel(x + 1, y + 1) != corner;
        }
    return mixed;
}

// On a screen of pixel ratio 2 (QT_SCALE_FACTOR=2) the program's own
// smileys have twice the pixels each way, drawn at that size rather than
// scaled up from the small ones, on the background and without it.
TEST(SmileyPixels, TheProgramsOwnPicturesAreDrawnForTheScreensPixels) {
    SmileyPictures smileys;
    smileys.loadBuiltIn();
    smileys.prepare(Qt::white, 2.0);
    ASSERT_GT(smileys.set().pictureCount(), 0);
    for (int i = 0; i < smileys.set().pictureCount(); ++i) {
        SCOPED_TRACE(i);
        const QSize covers(smileys.set().picture(i).width, smileys.set().picture(i).height);
        for (const QPixmap* pixmap : {&smileys.pixmap(i), &smileys.clearPixmap(i)}) {
            EXPECT_EQ(pixmap->devicePixelRatio(), 2.0);
            EXPECT_EQ(pixmap->size(), covers * 2);
            // More than ten mixed blocks per picture shows it was drawn at twice the size, since
            // pixel doubling would give none.
            EXPECT_GT(mixedBlocks(pixmap->toImage()), 10);
        }
    }
    // Preparing again at ratio 1 rebuilds the pixmaps at their plain size instead of keeping the
    // doubled ones.
    smileys.prepare(Qt::white, 1.0);
    EXPECT_EQ(smileys.pixmap(0).devicePixelRatio(), 1.0);
    EXPECT_EQ(smileys.pixmap(0).width(), smileys.set().picture(0).width);
}

TEST(SmileyPixels, AFoldersBitmapsAreEnlargedByWholePixels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SMILIES")));
    const QString folder = dir.filePath(QStringLiteral("SMILIES"));
    ASSERT_TRUE(picture(12, 18, Qt::blue).save(folder + QStringLiteral("/a.bmp"), "BMP"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/_define.ini"), ":)\r\n"));
    SmileyPictures smileys;
    ASSERT_TRUE(smileys.load(dir.path(), Qt::black));
    ASSERT_EQ(smileys.source(), SmileyPictures::Source::Folder);
    // 2.5 enlarges by 2: a half pixel would smear the bitmap's pixels.
    for (const qreal ratio : {2.0, 2.5}) {
        SCOPED_TRACE(ratio);
        smileys.prepare(Qt::black, ratio);
        const QImage shown = smileys.pixmap(0).toImage();
        // A ratio of 2.5 is rounded down to a whole factor, so both passes give the same 24 × 36
        // image of the 12 × 18 bitmap.
        EXPECT_EQ(smileys.pixmap(0).devicePixelRatio(), 2.0);
        EXPECT_EQ(shown.size(), QSize(24, 36));
        EXPECT_EQ(mixedBlocks(shown), 0);
        EXPECT_EQ(shown.pixelColor(10, 0), QColor(Qt::black)) << "the key colour is the background";
        // The ink line on row 9 of the bitmap lands on row 18 once doubled.
        EXPECT_EQ(shown.pixelColor(10, 18), QColor(Qt::blue));
    }
}

class SmileysInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_dir.load(m_client);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // findWindow gives the window's index, which is also the index of its page in the main window.
    ConversationView* view(const QByteArray& name) const {
        return m_window->page(m_client.windows()->findWindow(name))->view();
    }

    ClientFolder m_dir{"[Main]\r\nNickname=me\r\n[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example.net:6667\r\n"};
    Client m_client;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(SmileysInWindow, CodesShowAsPicturesAndCopyAsCodes) {
    ASSERT_EQ(m_window->smileys().source(), SmileyPictures::Source::BuiltIn);
    // The JOIN opens the #chat window, and the PRIVMSG puts one line with two smiley codes into
    // it.
    m_client.dispatchServerLine(":me!u@h JOIN :#chat");
    m_client.dispatchServerLine(":bob!u@h PRIVMSG #chat :hello :) and ;-)");
    ConversationView* chat = view("#chat");
    m_client.windows()->setActiveIndex(m_client.windows()->findWindow("#chat"));
    ASSERT_TRUE(waitFor([&] { return chat->isVisible() && chat->lineCount() == 2; }));
    // Lets the view finish painting before the grab, so the image shows the pictures.
    spinEventLoop(50);
    const QImage withPictures = chat->viewport()->grab().toImage();
    chat->selectAll();
    // Copying gives back the codes as typed, not a placeholder for each picture.
    EXPECT_TRUE(chat->selectedText().endsWith(QStringLiteral("<bob> hello :) and ;-)")))
        << chat->selectedText().toStdString();
    // Clears the selection so its highlight does not differ between the two grabs.
    chat->setSelection({}, {});

    // The same line without pictures looks different: the codes are drawn
    // as text then, where the pictures were.
    chat->setSmileys(nullptr);
    spinEventLoop(50);
    const QImage asText = chat->viewport()->grab().toImage();
    EXPECT_NE(withPictures, asText);
    int yellow = 0;
    for (int y = 0; y < withPictures.height(); ++y)
        for (int x = 0; x < withPictures.width(); ++x) {
            const QColor c = withPictures.pixelColor(x, y);
            // Counts strongly yellow pixels, which the text-only grab is not checked for, only the
            // grab with pictures.
            yellow += c.red() > 200 && c.green() > 180 && c.blue() < 120;
        }
    EXPECT_GT(yellow, 40) << "two yellow faces are on screen";
}

TEST_F(SmileysInWindow, ThePickerInsertsTheCodeOfTheChosenPicture) {
    InputLine* input = m_window->inputLine();
    input->setFocus();
    // Ctrl+S in the input line opens the picker.
    QTest::keyClick(input, Qt::Key_S, Qt::ControlModifier);
    SmileyPicker* picker = m_window->smileyPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitFor([&] { return picker->isVisible(); }));
    const int pictures = m_window->smileys().set().pictureCount();
    // Nine pictures per row, rounded up: for example 20 pictures give (20 + 8) / 9 = 3 rows.
    EXPECT_EQ(picker->rows(), (pictures + 8) / 9);
    // Digits 1 to 9 pick within a row, counted from 0. With no modifier this is the first row, so
    // 3 gives 2; Alt moves to the second row, so Alt+1 gives 9. Shift moves to the third row, so
    // Shift+9 gives 26, or -1 when there are not that many pictures; 0 picks nothing.
    EXPECT_EQ(picker->pictureForKey(3, Qt::NoModifier), 2);
    EXPECT_EQ(picker->pictureForKey(1, Qt::AltModifier), 9);
    EXPECT_EQ(picker->pictureForKey(9, Qt::ShiftModifier), pictures > 26 ? 26 : -1);
    EXPECT_EQ(picker->pictureForKey(0, Qt::NoModifier), -1);

    // A click on the second cell.
    const QSize cell = picker->cellSize();
    // The point lies in the middle of the second cell of the first row, picture 1.
    QTest::mouseClick(picker->grid(), Qt::LeftButton, {}, QPoint(cell.width() + cell.width() / 2, cell.height() / 2));
    EXPECT_FALSE(picker->isVisible());
    // Choosing closes the picker and inserts the picture's first code into the input line.
    EXPECT_EQ(input->bytes(), m_window->smileys().set().firstCode(1));

    // Shift and the digit key 2: the third row's second picture, read from
    // the key whatever character the layout gives.
    QTest::keyClick(input, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return picker->isVisible(); }));
    QTest::keyClick(picker, Qt::Key_At, Qt::ShiftModifier);
    // Key_At with Shift is read as the digit 2 on the third row: picture 9 × 2 + 1 = 19. Its code
    // is added after the one already inserted.
    EXPECT_EQ(input->bytes(), m_window->smileys().set().firstCode(1) + m_window->smileys().set().firstCode(19));
}

TEST(SmileyPopup, APopupShowsTheLinesSmileysAsPictures) {
    Settings settings;
    QWidget mainWindow;
    PopupManager popups(settings, &mainWindow);
    popups.setDisplayTime(0);
    SmileyPictures smileys;
    smileys.loadBuiltIn();
    smileys.prepare(Qt::black);
    popups.setSmileys(&smileys);
    popups.showPopup({"bob #chat", "see you :) soon", 1, std::nullopt, "#chat"});
    ASSERT_EQ(popups.popups().size(), 1);
    PopupWindow* popup = popups.popups().first();
    // The one ":)" in the text begins at offset 8 and is two bytes long, the numbers the expected
    // entry holds.
    EXPECT_EQ(popup->content().pictures, (QList<OutputPicture>{{8, 2, 0}}));
    const QImage shown = popup->grab().toImage();
    int yellow = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            yellow += c.red() > 200 && c.green() > 180 && c.blue() < 120;
        }
    EXPECT_GT(yellow, 20);
    popups.closeAll();

    // Rows that hold a picture are taller than text rows: a popup of several
    // such rows is measured for them, so its last row is not cut off.
    const QByteArray many = QByteArray("so :) many :) faces :) here :) ").repeated(4);
    // The text repeated four times holds sixteen smileys, enough rows to show a difference in
    // height.
    popups.showPopup({"bob #chat", many, 1, std::nullopt, "#chat"});
    const int withPictures = popups.popups().last()->height();
    popups.closeAll();
    popups.setSmileys(nullptr);
    popups.showPopup({"bob #chat", many, 1, std::nullopt, "#chat"});
    const int asText = popups.popups().last()->height();
    popups.closeAll();
    // The same text without smileys must give a shorter popup, showing that the picture rows were
    // measured at their own height.
    EXPECT_GT(withPictures, asText);
}

TEST(SmileyPickerKeys, DigitsAreReadFromTheKeyNotTheCharacter) {
    struct Case {
        int key;
        quint32 scanCode;
        int digit;
    };
    // A scan code of 0 leaves the digit to the key's character, where only the digit itself and
    // shifted digit characters count; letters give 0. A non-zero scan code decides over the
    // character, so Key_Exclam with scan code 18 gives 9, not 1.
    const Case cases[] = {
        {Qt::Key_5, 0, 5},       {Qt::Key_Exclam, 0, 1}, {Qt::Key_QuoteDbl, 0, 2}, // Russian Shift+2
        {0x2116, 0, 3},          {Qt::Key_Colon, 0, 6},  {Qt::Key_Question, 0, 7},
        {Qt::Key_Q, 0, 0},       {Qt::Key_0, 0, 0},      {Qt::Key_unknown, 12, 3}, // X11 key code of "3"
        {Qt::Key_Exclam, 18, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmileyPicker::digitOfKey(c.key, c.scanCode), c.digit) << c.key;
}

} // namespace
