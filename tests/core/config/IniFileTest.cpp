#include "config/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

IniFile fromText(const QByteArray& text) {
    IniFile ini;
    ini.setText(text);
    return ini;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

bool writeAll(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

TEST(IniFile, IntegerForms) {
    struct Case {
        const char* stored;
        int expected;
    };
    const Case cases[] = {
        {"30", 30},
        {"0x1E", 30},
        {"0X1e", 30},
        {"$1E", 30},
        {"$ff", 255},
        {"-5", -5},
        {"+7", 7},
        {"0", 0},
        {"  42  ", 42}, // blanks around a value are not part of it
        {"-2147483648", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"$FFFFFFFF", -1}, // eight digits fill all 32 bits
        // everything below is no integer and gives the default
        {"0x", -99},
        {"$", -99},
        {"abc", -99},
        {"12abc", -99},
        {"1.5", -99},
        {"0xZZ", -99},
        {"2147483648", -99},
        {"$123456789", -99},
        {"-", -99},
        {"- 5", -99},
        {"", -99},
    };
    for (const Case& c : cases) {
        const IniFile ini = fromText(QByteArray("[Main]\r\nValue=") + c.stored + "\r\n");
        EXPECT_EQ(ini.readInteger("Main", "Value", -99), c.expected) << "stored: \"" << c.stored << '"';
    }
    EXPECT_EQ(fromText("[Main]\r\n").readInteger("Main", "Value", 17), 17) << "missing key";
}

TEST(IniFile, BooleansAreIntegers) {
    struct Case {
        const char* stored;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"0", true, false},   {"1", false, true},  {"2", false, true},    {"-1", false, true},
        {"0x0", true, false}, {"abc", true, true}, {"abc", false, false}, {"", true, true},
    };
    for (const Case& c : cases) {
        const IniFile ini = fromText(QByteArray("[Main]\nFlag=") + c.stored + "\n");
        EXPECT_EQ(ini.readBool("Main", "Flag", c.defaultValue), c.expected)
            << "stored: \"" << c.stored << "\" default " << c.defaultValue;
    }
    IniFile ini;
    ini.writeBool("Main", "On", true);
    ini.writeBool("Main", "Off", false);
    EXPECT_EQ(ini.text(), "[Main]\r\nOn=1\r\nOff=0\r\n");
}

TEST(IniFile, ValuesAreCutTo2047Characters) {
    const QByteArray longValue = QByteArray(2047, 'a') + "TAIL";
    IniFile ini;
    ini.writeString("Main", "Long", longValue);
    EXPECT_TRUE(ini.text().contains(longValue)) << "the value is written in full";
    EXPECT_EQ(ini.readString("Main", "Long"), QByteArray(2047, 'a'));
    ini.writeString("Main", "Exact", QByteArray(2047, 'b'));
    EXPECT_EQ(ini.readString("Main", "Exact").size(), 2047);
}

TEST(IniFile, NamesMatchWithoutRegardToCase) {
    // [Каналы] in the file's Windows-1251, looked up as [КАНАЛЫ] in the program's UTF-8.
    const QByteArray sectionLower = "\xCA\xE0\xED\xE0\xEB\xFB";
    IniFile ini = fromText("[main]\r\nnickname=joe\r\n[" + sectionLower + "]\r\nfirst=1\r\n");
    EXPECT_EQ(ini.readString("MAIN", "NickName"), "joe");
    EXPECT_EQ(ini.readInteger("КАНАЛЫ", "FIRST", 0), 1);
    EXPECT_EQ(ini.keys("каналы"), QList<QByteArray>{"first"});
    EXPECT_EQ(ini.readString("Main", "Other", "none"), "none");
    EXPECT_EQ(ini.readString("Other", "nickname", "none"), "none") << "keys belong to their section";

    // Writing under another spelling replaces the stored line, keeping its name.
    ini.writeString("MAIN", "NICKNAME", "ann");
    EXPECT_EQ(ini.text(), "[main]\r\nnickname=ann\r\n[" + sectionLower + "]\r\nfirst=1\r\n");
}

TEST(IniFile, FileIsWindows1251AndTheCallsSpeakUtf8) {
    // Привет and Ёж as the file holds them.
    IniFile ini = fromText("[Main]\r\nGreeting=\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
    EXPECT_EQ(ini.readString("Main", "Greeting"), QByteArray("Привет"));
    EXPECT_EQ(ini.entries("Main").value(0).second, QByteArray("Привет"));
    ini.writeString("Main", "Nick", "Ёж");
    // A value the code page cannot hold goes as UTF-8 behind a byte-order mark and comes back whole.
    ini.writeString("Main", "Quit", "café 😀");
    EXPECT_EQ(ini.text(), "[Main]\r\nGreeting=\xCF\xF0\xE8\xE2\xE5\xF2\r\nNick=\xA8\xE6\r\n"
                          "Quit=\xEF\xBB\xBF" "café 😀\r\n");
    EXPECT_EQ(ini.readString("Main", "Nick"), QByteArray("Ёж"));
    EXPECT_EQ(ini.readString("Main", "Quit"), QByteArray("café 😀"));
    EXPECT_EQ(ini.entries("Main").value(2).second, QByteArray("café 😀"));
    // The value limit counts characters for such a value too.
    ini.writeString("Main", "Greek", QString(3000, QChar(0x03A9)).toUtf8() + "😀");
    EXPECT_EQ(ini.readString("Main", "Greek"), QString(2047, QChar(0x03A9)).toUtf8());
    // Bytes after the mark that are no UTF-8 read as Windows-1251, mark and all.
    IniFile odd = fromText("[Main]\r\nX=\xEF\xBB\xBF\xFF\r\n");
    EXPECT_EQ(odd.readString("Main", "X"), QByteArray("п»їя"));
    // A value of 2047 Cyrillic letters is read whole, not cut halfway by its longer UTF-8.
    ini.writeString("Main", "Long", QString(2047, QChar(0x0436)).toUtf8());
    EXPECT_EQ(ini.readString("Main", "Long").size(), 2 * 2047);
}

TEST(IniFile, ReadsFirstOfRepeatedKeysAndSkipsCommentsAndStrayLines) {
    const IniFile ini = fromText("Loose=1\r\n"
                                 "[Main]\r\n"
                                 "; Nick=commented\r\n"
                                 "just some text\r\n"
                                 "Nick = first \r\n"
                                 "nick=second\r\n"
                                 "Empty=\r\n"
                                 "Equals=a=b\r\n");
    EXPECT_EQ(ini.readString("Main", "Nick"), "first");
    EXPECT_EQ(ini.readString("Main", "Empty", "default"), "") << "a present empty value is not the default";
    EXPECT_EQ(ini.readString("Main", "Equals"), "a=b");
    EXPECT_EQ(ini.readString("Main", "Loose", "none"), "none");
    EXPECT_FALSE(ini.hasKey("Main", "; Nick"));
    EXPECT_TRUE(ini.hasSection("MAIN"));
    EXPECT_EQ(ini.keys("main"), (QList<QByteArray>{"Nick", "nick", "Empty", "Equals"}));
}

TEST(IniFile, WritingKeepsEveryOtherLine) {
    const QByteArray original = "; settings of a careful user\r\n"
                                "[Main]\r\n"
                                "Nickname = joe\r\n"
                                "; the next one is ours\r\n"
                                "UnknownKey=keep me\r\n"
                                "\r\n"
                                "; comment before the next section\r\n"
                                "[Custom]\r\n"
                                "Thing=1\r\n";
    IniFile ini = fromText(original);
    ini.writeString("Main", "Nickname", "ann");  // in place
    ini.writeString("Main", "NewKey", "new");    // after the last key of [Main]
    ini.writeString("Custom", "Thing", "2");     // in place, other section
    ini.writeString("Missing", "Key", "value");  // new section at the end
    ini.writeString("Missing", "Second", "two"); // into the section just made
    EXPECT_EQ(ini.text(), "; settings of a careful user\r\n"
                          "[Main]\r\n"
                          "Nickname=ann\r\n"
                          "; the next one is ours\r\n"
                          "UnknownKey=keep me\r\n"
                          "NewKey=new\r\n"
                          "\r\n"
                          "; comment before the next section\r\n"
                          "[Custom]\r\n"
                          "Thing=2\r\n"
                          "\r\n"
                          "[Missing]\r\n"
                          "Key=value\r\n"
                          "Second=two\r\n");
}

TEST(IniFile, NewKeyInSectionWithoutKeysFollowsItsHeader) {
    IniFile ini = fromText("[Empty]\n; note\n[Next]\nA=1\n");
    ini.writeString("Empty", "Key", "v");
    EXPECT_EQ(ini.text(), "[Empty]\nKey=v\n; note\n[Next]\nA=1\n");
}

TEST(IniFile, CopiesAreIndependent) {
    const IniFile original = fromText("[Main]\r\nA=1\r\n");
    IniFile copy = original;
    copy.writeString("Main", "A", "2");
    copy.writeString("Main", "B", "3");
    copy.writeString("Other", "C", "4");
    EXPECT_EQ(original.text(), "[Main]\r\nA=1\r\n");
    EXPECT_EQ(copy.text(), "[Main]\r\nA=2\r\nB=3\r\n\r\n[Other]\r\nC=4\r\n");

    IniFile assigned;
    assigned = copy;
    assigned.writeString("Main", "A", "5");
    EXPECT_EQ(assigned.readString("Main", "A"), "5");
    EXPECT_EQ(copy.readString("Main", "A"), "2");
    EXPECT_EQ(assigned.readString("Other", "C"), "4");
}

TEST(IniFile, WritesFollowTheFirstSectionOfAName) {
    // A name repeated further down: reads take the first key in file order,
    // new keys go to the first section, and a key that only the second
    // section holds is replaced there.
    IniFile ini = fromText("[Main]\nA=1\n[Other]\nX=0\n[MAIN]\nA=2\nB=2\n");
    EXPECT_EQ(ini.readString("Main", "A"), "1");
    EXPECT_EQ(ini.readString("Main", "B"), "2");
    ini.writeString("main", "B", "3");
    ini.writeString("Main", "C", "4");
    ini.writeString("Main", "D", "5");
    EXPECT_EQ(ini.text(), "[Main]\nA=1\nC=4\nD=5\n[Other]\nX=0\n[MAIN]\nA=2\nB=3\n");
    EXPECT_EQ(ini.keys("MAIN"), (QList<QByteArray>{"A", "C", "D", "A", "B"}));
}

TEST(IniFile, AnEmptyKeyNameMakesNoKey) {
    // "=x" is no key line, whoever writes it.
    IniFile ini = fromText("[Main]\nA=1\n");
    ini.writeString("Main", "", "x");
    ini.writeString("Main", "B", "2");
    EXPECT_EQ(ini.readString("Main", "", "none"), "none");
    EXPECT_FALSE(ini.hasKey("Main", ""));
    EXPECT_EQ(ini.text(), "[Main]\nA=1\nB=2\n=x\n") << "later keys follow the last real key";
}

TEST(IniFile, KeepsTheLineEndStyleOfTheFile) {
    struct Case {
        const char* name;
        QByteArray loaded;
        QByteArray written;
    };
    const Case cases[] = {
        {"CR LF", "[Main]\r\nA=1\r\n", "[Main]\r\nA=2\r\nB=3\r\n"},
        {"LF", "[Main]\nA=1\n", "[Main]\nA=2\nB=3\n"},
        {"no final line end", "[Main]\nA=1", "[Main]\nA=2\nB=3\n"},
        {"new file", "", "[Main]\r\nA=2\r\nB=3\r\n"},
    };
    for (const Case& c : cases) {
        IniFile ini = fromText(c.loaded);
        ini.writeInteger("Main", "A", 2);
        ini.writeInteger("Main", "B", 3);
        EXPECT_EQ(ini.text(), c.written) << c.name;
    }
    // Whatever the style, a value never carries a CR.
    EXPECT_EQ(fromText("[Main]\nA=x\r\n").readString("Main", "A"), "x");
    EXPECT_EQ(fromText("[Main]\nA=x\r\r\n").readString("Main", "A"), "x");
}

// Loading what was saved gives the same file again, stray CRs and all.
TEST(IniFile, WrittenTextReadsBackTheSame) {
    for (const QByteArray& text :
         {QByteArray("\n\r\r"), QByteArray("[Main]\nA=1\r\r\r\nB=2"), QByteArray("[Main]\r\nA=1\r\r\n\r\r")}) {
        SCOPED_TRACE(text.toHex().constData());
        const QByteArray once = fromText(text).text();
        EXPECT_EQ(fromText(once).text(), once);
    }
}

TEST(IniFile, LineBreaksInsideAValueCannotPlantKeys) {
    IniFile ini;
    ini.writeString("Main", "QuitMessage", "bye\r\n[Main]\r\nAllowRun=1");
    EXPECT_EQ(ini.readString("Main", "AllowRun", "absent"), "absent");
    EXPECT_EQ(ini.keys("Main").size(), 1);
    EXPECT_EQ(ini.readString("Main", "QuitMessage"), "bye  [Main]  AllowRun=1");
}

TEST(IniFile, BinaryValuesAsHexadecimalPairs) {
    IniFile ini;
    ini.writeBinary("Autoexec", "Data", QByteArray("\x01\xAB\x00\xff", 4));
    EXPECT_EQ(ini.readString("Autoexec", "Data"), "01AB00FF");
    EXPECT_EQ(ini.readBinary("Autoexec", "Data"), QByteArray("\x01\xAB\x00\xff", 4));

    struct Case {
        const char* stored;
        QByteArray expected;
    };
    const Case cases[] = {
        {"4a6B", "Jk"},   // either case
        {"4A6", "J"},     // half the length, rounded down
        {"", ""},         //
        {"4AZZ4B", "J"},  // bytes end at a pair that is not hexadecimal
        {"0D0A", "\r\n"}, //
    };
    for (const Case& c : cases) {
        const IniFile stored = fromText(QByteArray("[S]\nK=") + c.stored + "\n");
        EXPECT_EQ(stored.readBinary("S", "K"), c.expected) << c.stored;
    }
}

class IniFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("quorvel.ini");
    }
    static int mode(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return -1;
        return int(st.st_mode & 0777);
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(IniFileOnDisk, MissingFileIsEmptyAndIsCreatedWithMode0600) {
    IniFile ini(m_path);
    EXPECT_TRUE(ini.load());
    EXPECT_EQ(ini.text(), "");
    ini.writeString("Main", "Pass", "secret");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(m_path), "[Main]\r\nPass=secret\r\n");
    EXPECT_EQ(mode(m_path), 0600);
}

TEST_F(IniFileOnDisk, SaveReplacesTheFileInOnePieceAndNarrowsItsMode) {
    ASSERT_TRUE(writeAll(m_path, "[Main]\nA=1\n; keep\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0644), 0);
    IniFile ini(m_path);
    ASSERT_TRUE(ini.load());
    ini.writeInteger("Main", "A", 5);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(m_path), "[Main]\nA=5\n; keep\n");
    EXPECT_EQ(mode(m_path), 0600);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"quorvel.ini"})
        << "no temporary file is left behind";
}

TEST_F(IniFileOnDisk, FailedWriteLeavesTheOldFileWhole) {
    // A file size limit makes the write fail part-way, as a full disk would.
    const QByteArray original = "[Main]\r\nNickname=joe\r\n";
    ASSERT_TRUE(writeAll(m_path, original));
    IniFile ini(m_path);
    ASSERT_TRUE(ini.load());
    ini.writeString("Main", "Big", QByteArray(64 * 1024, 'x'));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saveResult = ini.save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saveResult);
    EXPECT_EQ(readAll(m_path), original);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"quorvel.ini"});
}

TEST_F(IniFileOnDisk, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file; the read-only case needs an ordinary user";
    const QByteArray original = "[Main]\r\nNickname=joe\r\n";
    ASSERT_TRUE(writeAll(m_path, original));
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0444), 0);
    IniFile ini(m_path);
    ASSERT_TRUE(ini.load());
    ini.writeString("Main", "Nickname", "ann");
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(readAll(m_path), original);
}

TEST_F(IniFileOnDisk, OversizedFileCountsAsUnreadable) {
    // Within the limit the file is read; one byte over it, nothing is.
    const QByteArray head = "[Main]\r\nNickname=joe\r\n;";
    const QByteArray atLimit = head + QByteArray(IniFile::MaxFileSize - head.size(), 'x');
    ASSERT_TRUE(writeAll(m_path, atLimit));
    IniFile ini(m_path);
    EXPECT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("Main", "Nickname"), "joe");

    ASSERT_TRUE(writeAll(m_path, atLimit + "x"));
    EXPECT_FALSE(ini.load());
    EXPECT_EQ(ini.readString("Main", "Nickname", "none"), "none") << "nothing of the file is kept";
    EXPECT_EQ(ini.text(), "");

    // A device that never ends is no settings file either.
    const QString endless = m_dir.filePath("endless.ini");
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    IniFile zero(endless);
    EXPECT_FALSE(zero.load());
}

TEST_F(IniFileOnDisk, PipeIsNoSettingsFile) {
    // Opening a pipe for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    IniFile ini(m_path);
    EXPECT_FALSE(ini.load());
}

TEST_F(IniFileOnDisk, SaveIntoAMissingFolderFails) {
    IniFile ini(m_dir.filePath("no/such/folder/quorvel.ini"));
    ini.writeString("Main", "A", "1");
    EXPECT_FALSE(ini.save());
}

} // namespace
