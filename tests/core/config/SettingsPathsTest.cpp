/*
 * Tests how the settings file is found and how stored folder values become real folders. Pure path
 * functions are checked against literal strings. For the functions that look at the disk or create
 * folders, the fixtures build a throwaway program folder, and for file selection a separate
 * current folder, inside a QTemporaryDir, so no real location is touched. writeAll prepares files
 * before a call, and each case then checks both the returned value and which folders exist
 * afterwards.
 */
#include "config/SettingsPaths.h"
#include "config/FileNameSafe.h"
#include "config/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates any missing parent folders first, then truncates and writes. It reports success only
// when the open succeeded and every byte was written.
bool writeAll(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The extension of the executable's file name is replaced with .ini, or .ini is appended when
// there is none. A dot in a folder name, as in q.d, is not taken as an extension, and a path with
// backslashes gets the same treatment.
TEST(SettingsPaths, DefaultFileIsNamedAfterTheExecutable) {
    EXPECT_EQ(SettingsPaths::defaultSettingsFile("/opt/quorvel/quorvel"), "/opt/quorvel/quorvel.ini");
    EXPECT_EQ(SettingsPaths::defaultSettingsFile("/opt/q.d/quorvel"), "/opt/q.d/quorvel.ini");
    EXPECT_EQ(SettingsPaths::defaultSettingsFile("/opt/q/quorvel.bin"), "/opt/q/quorvel.ini");
    EXPECT_EQ(SettingsPaths::defaultSettingsFile("C:\\Quorvel\\Quorvel.exe"), "C:\\Quorvel\\Quorvel.ini");
}

// The same rule applies with .words: the last suffix of the file name is replaced, so ".work.ini"
// keeps its leading dot and becomes ".work.words", while a name without a suffix gets one
// appended.
TEST(SettingsPaths, PersonalWordsAreBesideTheSettingsFile) {
    EXPECT_EQ(SettingsPaths::personalWordsFile("/opt/q/quorvel.ini"), "/opt/q/quorvel.words");
    EXPECT_EQ(SettingsPaths::personalWordsFile("/opt/q.d/work"), "/opt/q.d/work.words");
    EXPECT_EQ(SettingsPaths::personalWordsFile("/home/me/.work.ini"), "/home/me/.work.words");
}

// Gives each test a temporary root that holds separate program and current folders. m_exe names an
// executable in the program folder; the file itself is never created, because only its path is
// used.
class SettingsFileSelection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_programFolder = m_root.filePath("program");
        m_currentDir = m_root.filePath("current");
        m_exe = m_programFolder + "/quorvel";
        ASSERT_TRUE(QDir().mkpath(m_programFolder));
        ASSERT_TRUE(QDir().mkpath(m_currentDir));
    }
    // The arguments, the executable path and the current folder are all passed in explicitly, so
    // the process's real working directory plays no part.
    QString select(const QStringList& arguments) const {
        return SettingsPaths::selectSettingsFile(arguments, m_exe, m_currentDir);
    }
    QTemporaryDir m_root;
    QString m_programFolder;
    QString m_currentDir;
    QString m_exe;
};

// Whatever extension the argument has is replaced with .ini before the lookup. Only the first
// argument is read, and the second is ignored.
TEST_F(SettingsFileSelection, FirstArgumentSelectsAnExistingFile) {
    ASSERT_TRUE(writeAll(m_currentDir + "/work.ini", "[Main]\n"));
    const QString expected = m_programFolder + "/work.ini";
    // Looked up in the current folder, used from the program folder (where a
    // copy started by its own program runs anyway).
    for (const QString& argument : {QString("work"), QString("work.ini"), QString("work.cfg")})
        EXPECT_EQ(select({argument, "other"}), expected) << argument.toStdString();
}

// A name with a folder part is resolved against the current folder, with backslashes read as
// separators. The path found is returned where it is, not moved to the program folder, and an
// absolute path is kept in the same way.
TEST_F(SettingsFileSelection, ArgumentWithFolderPartIsTakenAsGiven) {
    ASSERT_TRUE(writeAll(m_currentDir + "/sub/work.ini", "[Main]\n"));
    EXPECT_EQ(select({"sub/work"}), m_currentDir + "/sub/work.ini");
    EXPECT_EQ(select({"sub\\work.cfg"}), m_currentDir + "/sub/work.ini");
    ASSERT_TRUE(writeAll(m_root.filePath("elsewhere/abs.ini"), "[Main]\n"));
    EXPECT_EQ(select({m_root.filePath("elsewhere/abs")}), m_root.filePath("elsewhere/abs.ini"));
}

// An empty list, an empty first argument and a name with no file behind it all fall back to the
// file named after the executable.
TEST_F(SettingsFileSelection, OtherwiseTheDefaultFile) {
    const QString fallback = m_programFolder + "/quorvel.ini";
    EXPECT_EQ(select({}), fallback);
    EXPECT_EQ(select({""}), fallback);
    EXPECT_EQ(select({"missing"}), fallback);
    // A file in the program folder alone is not found from another current folder.
    ASSERT_TRUE(writeAll(m_programFolder + "/only-here.ini", "[Main]\n"));
    EXPECT_EQ(select({"only-here"}), fallback);
    // A folder of that name is no settings file.
    ASSERT_TRUE(QDir().mkpath(m_currentDir + "/dir.ini"));
    EXPECT_EQ(select({"dir"}), fallback);
}

// readOneInstance reads only the file named after the executable, matching section and key in any
// letter case, so the 1 in work.ini has no effect. With no file at all it returns true.
TEST_F(SettingsFileSelection, OneInstanceComesFromTheExecutablesFile) {
    EXPECT_TRUE(SettingsPaths::readOneInstance(m_exe)) << "no file: the default";
    ASSERT_TRUE(writeAll(m_programFolder + "/quorvel.ini", "[main]\r\noneinstance=0\r\n"));
    ASSERT_TRUE(writeAll(m_programFolder + "/work.ini", "[Main]\r\nOneInstance=1\r\n"));
    EXPECT_FALSE(SettingsPaths::readOneInstance(m_exe));

    // The immediate write keeps the rest of the file.
    const QString work = m_programFolder + "/work.ini";
    ASSERT_TRUE(writeAll(work, "; mine\r\n[Main]\r\nNickname=joe\r\nOneInstance=1\r\n"));
    // writeOneInstance changes just the one value in place. The comment, the other key and the CR
    // LF line ends come back byte for byte.
    ASSERT_TRUE(SettingsPaths::writeOneInstance(work, false));
    QFile file(work);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "; mine\r\n[Main]\r\nNickname=joe\r\nOneInstance=0\r\n");
}

// Backslashes become slashes. A relative value is joined to the program folder and keeps its
// trailing separator. An absolute or drive-letter value is kept except for its separators, and an
// empty value gives the program folder with no trailing slash.
TEST(SettingsPaths, StoredPathsBecomeLocalPaths) {
    EXPECT_EQ(SettingsPaths::toLocalPath("/prog", "Logs\\"), "/prog/Logs/");
    EXPECT_EQ(SettingsPaths::toLocalPath("/prog", "snd\\join.wav"), "/prog/snd/join.wav");
    EXPECT_EQ(SettingsPaths::toLocalPath("/prog", "/var/sounds/a.wav"), "/var/sounds/a.wav");
    EXPECT_EQ(SettingsPaths::toLocalPath("/prog", "C:\\snd\\a.wav"), "C:/snd/a.wav");
    EXPECT_EQ(SettingsPaths::toLocalPath("/prog", ""), "/prog");
}

// Gives each test an empty temporary program folder. isDir checks whether a path relative to that
// folder is now a folder.
class FolderSettings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_program.isValid()); }
    bool isDir(const QString& relative) const { return QFileInfo(m_program.filePath(relative)).isDir(); }
    QTemporaryDir m_program;
};

// The stored value is trimmed, characters that FileNameSafe replaces become '_' (an inner forward
// slash included), trailing slashes and backslashes are dropped and one backslash is appended. The
// folder is then created below the program folder. A value that ends up empty stays empty and
// creates nothing.
TEST_F(FolderSettings, LogPathIsMadeSafeAndCreatedBelowTheProgramFolder) {
    struct Case {
        QByteArray stored;
        QByteArray normalised;
        const char* folder;
    };
    const Case cases[] = {
        {"Logs\\", "Logs\\", "Logs"},
        {"C:\\logs", "C_\\logs\\", "C_/logs"},
        {"  chat logs//\\ ", "chat_logs\\", "chat_logs"},
        {"a/b", "a_b\\", "a_b"},
        {"Logs.", "Logs.\\", "Logs."}, // the log path keeps trailing dots
        {"", "", nullptr},
        {" \\/ ", "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsPaths::normaliseLogPath(c.stored, m_program.path()), c.normalised) << c.stored.constData();
        // A null folder marks the cases whose disk state is not checked.
        if (c.folder) {
            EXPECT_TRUE(isDir(c.folder)) << c.folder;
        }
    }
}

// Trailing dots are removed as well, and then the trailing separators, before the single backslash
// is added. So "Bots\\.." becomes "Bots\\", and a value made only of dots or spaces becomes empty.
TEST_F(FolderSettings, PluginPathDropsTrailingDots) {
    struct Case {
        QByteArray stored;
        QByteArray normalised;
        const char* folder;
    };
    const Case cases[] = {
        {"Plugins\\", "Plugins\\", "Plugins"},
        {"Bots\\..", "Bots\\", "Bots"},
        {"...", "", nullptr},
        {"  ", "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsPaths::normalisePluginPath(c.stored, m_program.path()), c.normalised) << c.stored.constData();
        if (c.folder) {
            EXPECT_TRUE(isDir(c.folder)) << c.folder;
        }
    }
}

// folderBelow joins the stored value to the program folder. Backslashes split it into parts, empty
// parts vanish, and the parts "." and ".." each become one '_' per dot, so none of them climbs out
// of the folder.
TEST(SettingsPaths, StoredFoldersStayBelowTheProgramFolder) {
    struct Case {
        QByteArray stored;
        QString folder;
    };
    const Case cases[] = {
        {"Logs\\", "/prog/Logs"},
        {"\\var\\log\\", "/prog/var/log"}, // a leading separator makes no absolute path
        {"..\\..\\etc", "/prog/__/__/etc"},
        {".\\a\\\\b", "/prog/_/a/b"},
        {"...\\a..", "/prog/.../a.."}, // other names with dots are names
        {"", "/prog"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsPaths::folderBelow("/prog", c.stored), c.folder) << c.stored.constData();
}

// Covers the two ways a stored value could point elsewhere: a leading root separator and ".."
// parts. The returned value keeps the text as stored plus a backslash, but the folder is created
// inside the program folder.
TEST(SettingsPaths, LogAndPluginFoldersAreNeverCreatedOutside) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Deep enough that a path which climbs still lands inside the temporary folder.
    const QString program = root.filePath("deep/program");
    const QString outside = root.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(outside));
    // The outside folder written the way a stored value would name it from the
    // root of the file system.
    QByteArray absolute = QFile::encodeName(outside + "/escaped");
    absolute.replace('/', '\\');
    ASSERT_TRUE(absolute.startsWith('\\'));
    // If FileNameSafe would rewrite any character of the temporary path, the result could not
    // equal the input plus a backslash, so the test is skipped rather than failed.
    if (FileNameSafe(absolute) != absolute)
        GTEST_SKIP() << "the temporary folder's name holds characters a stored folder cannot";

    EXPECT_EQ(SettingsPaths::normaliseLogPath(absolute, program), absolute + '\\');
    EXPECT_FALSE(QFileInfo::exists(outside + "/escaped"));
    // The folder created is the program folder followed by the whole absolute path, so the leading
    // separator was read as part of a relative path.
    EXPECT_TRUE(QFileInfo(program + QFile::decodeName(QByteArray(absolute).replace('\\', '/'))).isDir());

    // ".." stays in the returned value but is created as "__", so nothing appears beside the
    // program folder. The extra depth of deep/program keeps "..\\.." inside the temporary root,
    // where its absence can be checked.
    EXPECT_EQ(SettingsPaths::normaliseLogPath("..\\climbed", program), "..\\climbed\\");
    EXPECT_FALSE(QFileInfo::exists(root.filePath("deep/climbed")));
    EXPECT_TRUE(QFileInfo(program + "/__/climbed").isDir());

    EXPECT_EQ(SettingsPaths::normalisePluginPath("..\\..\\bots", program), "..\\..\\bots\\");
    EXPECT_FALSE(QFileInfo::exists(root.filePath("bots")));
    EXPECT_TRUE(QFileInfo(program + "/__/__/bots").isDir());
}

// A plain file where the folder should be makes the creation fail and the value empty. This also
// holds when that file is a parent of the wanted folder.
TEST_F(FolderSettings, FolderThatCannotBeCreatedGivesEmptyValue) {
    ASSERT_TRUE(writeAll(m_program.filePath("Logs"), "a file, not a folder"));
    EXPECT_EQ(SettingsPaths::normaliseLogPath("Logs\\", m_program.path()), "");
    EXPECT_EQ(SettingsPaths::normalisePluginPath("Logs\\inner", m_program.path()), "");
    // An existing folder is simply used.
    ASSERT_TRUE(QDir().mkpath(m_program.filePath("Ready")));
    // A value without a trailing backslash gets one added.
    EXPECT_EQ(SettingsPaths::normaliseLogPath("Ready", m_program.path()), "Ready\\");
}

} // namespace
