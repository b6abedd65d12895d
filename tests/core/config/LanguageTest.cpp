// Language files: reading them with the rules for outside input, the
// catalogue of files and the start's choice, the stop rule of the captions,
// the one-pass filling of formats, and the two files the program ships.
#include "TestFiles.h"
#include "config/LanguageCaptions.h"
#include "config/LanguageCatalog.h"
#include "config/LanguageFile.h"
#include "config/LanguageFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every required section with one entry, and `extra` after it.
QByteArray minimalFile(const QByteArray& extra = {}) {
    QByteArray text;
    for (const QByteArray& section : LanguageFile::sections()) {
        if (LanguageFile::isRequired(section))
            text += "[" + section + "]\r\nCount=1\r\n1=" + section + " one\r\n";
    }
    return text + extra;
}

TEST(LanguageFormat, FillsEachPlaceOnceInOrder) {
    struct Case {
        QByteArray format;
        QList<QByteArray> arguments;
        QByteArray filled;
    };
    const Case cases[] = {
        {"%s attempts to send '%s' (%s KB)", {"bob", "a.txt", "3"}, "bob attempts to send 'a.txt' (3 KB)"},
        {"%s and %s", {"only"}, "only and "},   // a missing argument leaves nothing
        {"%s", {"%s%2%1"}, "%s%2%1"},           // arguments are never read as places
        {"100%% %d %1 %", {}, "100%% %d %1 %"}, // any other "%" stays
        {"%s%s%s", {"a", "b"}, "ab"},
        {"no places", {"x"}, "no places"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFormat::fill(c.format, c.arguments), c.filled) << c.format.constData();
}

class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString put(const QString& name, const QByteArray& text) {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, text));
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(LanguageFileTest, DamagedFilesLoadWithoutHarm) {
    const QByteArray huge(100000, 'x');
    const LanguageTexts texts =
        LanguageFile::read(put("damaged.lng", minimalFile("[ChannelPopup]\r\nCount=3\r\n1=" + huge +
                                                          "\r\n3=Topic\r\n5=beyond the count\r\n"
                                                          "[ListPopup]\r\nCount=99999999\r\n1=a\r\n"
                                                          "[SendReceive]\r\nCount=-5\r\n1=a\r\n")));
    EXPECT_EQ(texts.entryCount("ChannelPopup"), 3);
    EXPECT_EQ(texts.entry("ChannelPopup", 1)->size(), 2047) << "a huge value is cut";
    EXPECT_EQ(texts.entry("ChannelPopup", 2), LanguageFile::kMissing);
    EXPECT_EQ(texts.entry("ChannelPopup", 3), "Topic");
    EXPECT_EQ(texts.entryCount("ListPopup"), LanguageFile::kMaxCount);
    EXPECT_EQ(texts.entry("ListPopup", 2), LanguageFile::kMissing);
    EXPECT_EQ(texts.entryCount("SendReceive"), 0);
    EXPECT_TRUE(LanguageFile::countsAsLoaded(texts));
}

TEST_F(LanguageFileTest, ARequiredSectionWithoutEntriesMakesTheFileNotCount) {
    QByteArray text = minimalFile();
    text.replace("[NamePopup]\r\nCount=1", "[NamePopup]\r\nCount=0");
    EXPECT_FALSE(LanguageFile::countsAsLoaded(LanguageFile::read(put("short.lng", text))));
    EXPECT_FALSE(LanguageFile::countsAsLoaded(LanguageFile::read(m_dir.filePath("missing.lng"))));
    EXPECT_TRUE(LanguageFile::countsAsLoaded(LanguageFile::read(put("ok.lng", minimalFile()))));
}

TEST_F(LanguageFileTest, CatalogueCaptionsChoiceAndAFailedSelection) {
    EXPECT_EQ(LanguageCatalog::captionFor("RUSSIAN.LNG"), "Russian");
    EXPECT_EQ(LanguageCatalog::captionFor("russian.lng"), "Russian");
    EXPECT_EQ(LanguageCatalog::captionFor(".lng"), QString());
    EXPECT_EQ(LanguageCatalog::captionFor("notes.txt"), QString());

    QTemporaryDir shipped;
    ASSERT_TRUE(shipped.isValid());
    put("english.lng", minimalFile());
    put("Russian.LNG", minimalFile());
    QByteArray broken = minimalFile();
    broken.replace("[Text]\r\nCount=1", "[Text]\r\nCount=0");
    put("broken.lng", broken);
    put(".lng", minimalFile());
    // A shipped file of a caption the user already has is not listed twice.
    ASSERT_TRUE(writeFile(shipped.filePath("ENGLISH.lng"), minimalFile()));
    ASSERT_TRUE(writeFile(shipped.filePath("german.lng"), minimalFile()));

    LanguageCatalog catalog;
    catalog.discover({m_dir.path(), shipped.path()});
    QStringList captions;
    for (const LanguageCatalog::Item& item : catalog.items())
        captions.append(item.caption);
    EXPECT_EQ(captions, (QStringList{"Broken", "English", "Russian", "German"}));

    struct Choice {
        QByteArray language;
        bool russianSystem;
        QString chosen;
    };
    const Choice choices[] = {
        {"unknown", true, "Russian"},
        {"unknown", false, "English"},
        {"GERMAN", true, "German"},
        {"english", true, "English"},
    };
    for (const Choice& c : choices) {
        const int index = catalog.startChoice(c.language, c.russianSystem);
        ASSERT_GE(index, 0) << c.language.constData();
        EXPECT_EQ(catalog.items()[index].caption, c.chosen) << c.language.constData();
    }

    LanguageTexts texts;
    ASSERT_TRUE(catalog.select(int(captions.indexOf("Russian")), texts));
    EXPECT_EQ(catalog.checkedCaption(), "Russian");
    const LanguageTexts before = texts;
    // A file that does not count as loaded changes no text and no choice.
    EXPECT_FALSE(catalog.select(int(captions.indexOf("Broken")), texts));
    EXPECT_EQ(catalog.checkedCaption(), "Russian");
    EXPECT_EQ(texts.entry("Main", 1), before.entry("Main", 1));
    EXPECT_EQ(texts.entryCount("Text"), 1);

    LanguageCatalog none;
    none.discover({QDir(m_dir.path()).filePath("nowhere")});
    EXPECT_TRUE(none.items().isEmpty());
    EXPECT_EQ(none.startChoice("unknown", true), -1);
}

TEST(LanguageCaptions, TheFirstCaptionBeyondItsSectionStopsTheRest) {
    LanguageTexts texts;
    texts.setSection("Main", {"&Datei", "&Ansicht", "&Befehle"});
    texts.setSection("NamePopup", {"Wer ist"});
    texts.setSection("Hints", {"Verbinden"});
    LanguageCaptions captions;
    captions.apply(texts, false);
    EXPECT_EQ(captions.caption("Main", 1, "&File"), "&Datei");
    EXPECT_EQ(captions.caption("Main", 3, "&Commands"), "&Befehle");
    EXPECT_EQ(captions.caption("Main", 4, "&Language"), "&Language");
    // Later sections are not reached at all.
    EXPECT_EQ(captions.caption("NamePopup", 1, "Whois"), "Whois");
    EXPECT_EQ(captions.caption("Hints", 1, "Connect/Disconnect"), "Connect/Disconnect");

    // A later, shorter language keeps what the earlier one set beyond its reach.
    LanguageTexts shorter;
    shorter.setSection("Main", {"&Fichier"});
    captions.apply(shorter, false);
    EXPECT_EQ(captions.caption("Main", 1, "&File"), "&Fichier");
    EXPECT_EQ(captions.caption("Main", 2, "&View"), "&Ansicht");
}

TEST(LanguageCaptions, AFileWithoutTheOptionalListSectionStillSetsTheHints) {
    LanguageTexts texts;
    texts.setSection("Main", QList<QByteArray>(79, "m"));
    texts.setSection("NamePopup", QList<QByteArray>(23, "n"));
    texts.setSection("ChannelPopup", QList<QByteArray>(5, "c"));
    texts.setSection("Hints", QList<QByteArray>(30, "h"));
    LanguageCaptions captions;
    captions.apply(texts, false);
    EXPECT_EQ(captions.caption("Hints", 9, "Channels List"), "h");
    EXPECT_EQ(captions.caption("Hints", 27, "Away"), "h");
    EXPECT_EQ(captions.caption("ListPopup", 1, "Join"), "Join");
}

TEST(LanguageCaptions, OptionsOrderSkipsTheKeysThatAreNoCaptions) {
    LanguageTexts texts;
    texts.setSection("Options", QList<QByteArray>(33, "x"));
    const QList<LanguageCaptions::Slot>& order = LanguageCaptions::optionsOrder();
    const int reached = LanguageCaptions::reach(texts, order);
    ASSERT_LT(reached, order.size());
    EXPECT_EQ(order[reached].second, 35) << "33 entries reach up to key 31";
}

// The two files the program ships: every section, every key, the same
// counts and places, and Russian that is Windows-1251 text.
TEST(ShippedLanguages, EnglishAndRussianMatchKeyForKey) {
    const QString folder = QStringLiteral(QUORVEL_SOURCE_DIR "/lang/");
    const LanguageTexts english = LanguageFile::read(folder + "english.lng");
    const LanguageTexts russian = LanguageFile::read(folder + "russian.lng");
    ASSERT_TRUE(LanguageFile::countsAsLoaded(english));
    ASSERT_TRUE(LanguageFile::countsAsLoaded(russian));
    for (const QByteArray& section : LanguageFile::sections()) {
        ASSERT_GT(english.entryCount(section), 0) << section.constData();
        ASSERT_EQ(english.entryCount(section), russian.entryCount(section)) << section.constData();
        for (int key = 1; key <= english.entryCount(section); ++key) {
            const QByteArray en = *english.entry(section, key);
            const QByteArray ru = *russian.entry(section, key);
            EXPECT_NE(en, LanguageFile::kMissing) << section.constData() << key;
            EXPECT_NE(ru, LanguageFile::kMissing) << section.constData() << key;
            EXPECT_EQ(en.count("%s"), ru.count("%s")) << section.constData() << key;
        }
    }
    EXPECT_EQ(english.entry("Main", 1), "&File");
    EXPECT_EQ(english.entry("Cmd", 1), "Command processor");
    EXPECT_EQ(english.entry("Main", 63), "%s attempts to send you the file '%s' (%s KB). Would you accept this?");
    // The file is Windows-1251 ("Ф" is one byte, 0xD4 there); the program reads it as UTF-8.
    EXPECT_TRUE(russian.entry("Main", 1)->contains("Ф")) << russian.entry("Main", 1)->toHex().constData();
}

} // namespace
