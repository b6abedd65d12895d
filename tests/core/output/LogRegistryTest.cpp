#include "output/LogRegistry.h"
#include "config/Settings.h"
#include "text/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class LogRegistryTest : public ::testing::Test {
protected:
    LogRegistryTest() {
        settings.saveLog = true;
        settings.logPath = "Logs\\";
        QDir(program.path()).mkpath("Logs");
    }

    LogRegistry makeRegistry() {
        return LogRegistry(settings, program.path(), [this] { return clock; });
    }

    QString logFile(const QString& name) const { return program.path() + "/Logs/" + name; }

    static QByteArray read(const QString& path) {
        QCoreApplication::processEvents(); // lines reach the disk when the program waits
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir program;
    Settings settings;
    QDateTime clock{QDate(2024, 3, 5), QTime(14, 7, 9)};
    const QByteArray header = "Log started: 05.03.2024, 14:07:09\r\n"
                              "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";
};

TEST_F(LogRegistryTest, NewFileGetsHeaderTildesAndOwnerOnlyMode) {
    LogRegistry logs = makeRegistry();
    logs.logLine("#chat.log", "<bob> hi");
    logs.logLine("#chat.log", "<ann> привет 😀"); // written as the window's UTF-8 bytes
    EXPECT_EQ(read(logFile("#chat.log")), header + "<bob> hi\r\n<ann> привет 😀\r\n");

    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(logFile("#chat.log")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogRegistryTest, ExistingFileGetsCrLfThenANewHeader) {
    {
        LogRegistry first = makeRegistry();
        first.logLine("#chat.log", "one");
    }
    clock = clock.addDays(1);
    LogRegistry second = makeRegistry(); // a later run
    second.logLine("#chat.log", "two");
    const QByteArray later = "Log started: 06.03.2024, 14:07:09\r\n"
                             "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";
    EXPECT_EQ(read(logFile("#chat.log")), header + "one\r\n" + "\r\n" + later + "two\r\n");

    // Closed and reopened within the run: the record is reused, a new header follows.
    second.closeLog("#chat.log");
    EXPECT_FALSE(second.logs().front().open);
    second.logLine("#chat.log", "three");
    EXPECT_EQ(second.logs().size(), 1u);
    EXPECT_TRUE(read(logFile("#chat.log")).endsWith("two\r\n\r\n" + later + "three\r\n"));
}

TEST_F(LogRegistryTest, NameDifferingInCaseReusesTheOpenLog) {
    LogRegistry logs = makeRegistry();
    const int a = logs.openLog("#chat.log");
    const int b = logs.openLog("#Chat.log");
    EXPECT_EQ(a, b);
    logs.writeLog(b, "x");
    EXPECT_EQ(read(logFile("#chat.log")), header + "x\r\n");
    EXPECT_FALSE(QFile::exists(logFile("#Chat.log")));
}

TEST_F(LogRegistryTest, FileNamesFollowTheCharacterRule) {
    struct Case {
        QByteArray name;
        QString file;
    };
    const QList<Case> cases = {
        {"a*b.log", "a_b.log"},
        {"nick:with/odd?chars.log", "nick_with_odd_chars.log"},
        {"#канал.log", QString::fromUtf8("#канал.log")}, // a readable Cyrillic file name
        {"#emoji😀.log", QString::fromUtf8("#emoji😀.log")},
        {"05032024.log", "05032024.log"},
    };
    LogRegistry logs = makeRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.constData());
        logs.logLine(c.name, "line");
        EXPECT_TRUE(QFile::exists(logFile(c.file)));
        EXPECT_TRUE(logs.logFileExists(c.name)) << "the menu's log item finds it";
        EXPECT_EQ(logs.logFilePath(c.name), logFile(c.file));
    }
    EXPECT_FALSE(logs.logFileExists("nobody.log"));
    EXPECT_EQ(LogRegistry::dailyBaseName(QDate(2024, 3, 5)), "05032024");
    EXPECT_EQ(logs.todayBaseName(), "05032024");
}

// Names come from the network: "\" leads into a sub-folder of the log folder,
// and no "." or ".." component may climb out of it.
TEST_F(LogRegistryTest, NamesNeverLeaveTheLogFolder) {
    struct Case {
        QByteArray name;
        QString expectPath; // below the log folder
    };
    const QList<Case> cases = {
        {"#a\\..\\..\\x.log", "#a/__/__/x.log"},
        {"..\\x.log", "__/x.log"},
        {".\\y.log", "_/y.log"},
        {"\\z.log", "z.log"},
        {"#sub\\\\w.log", "#sub/w.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.constData());
        LogRegistry logs = makeRegistry();
        EXPECT_EQ(logs.logFilePath(c.name), logFile(c.expectPath));
        const QString folder = QFileInfo(logFile(c.expectPath)).path();
        QDir().mkpath(folder);
        settings.saveLog = true;
        EXPECT_GE(logs.openLog(c.name), 0);
        EXPECT_TRUE(QFile::exists(logFile(c.expectPath)));
    }
    EXPECT_FALSE(QFile::exists(program.path() + "/x.log"));
    EXPECT_FALSE(QFile::exists(program.path() + "/../x.log"));
    EXPECT_FALSE(QFile::exists(program.path() + "/y.log"));

    // The stored folder setting gets the same treatment.
    settings.logPath = "..\\..\\";
    EXPECT_EQ(makeRegistry().logFolder(), program.path() + "/__/__/");
}

TEST_F(LogRegistryTest, NameWithAFolderPartGetsItsFolderBelowTheLogFolder) {
    LogRegistry logs = makeRegistry();
    EXPECT_GE(logs.openLog("bob\\away.log"), 0);
    EXPECT_TRUE(settings.saveLog);
    EXPECT_TRUE(QFile::exists(logFile("bob/away.log")));
}

// Names come from other people: none may switch logging off for everyone.
TEST_F(LogRegistryTest, ARefusedNameGetsAShortNameAndNeverTouchesTheSetting) {
    struct Case {
        const char* name;
        QByteArray fileName;
    };
    const Case cases[] = {
        // 1 + 127 two-byte letters is more than a file name may hold in UTF-8.
        {"too long", "#" + QString(127, QChar(0x042D)).toUtf8() + ".log"},
        {"too long in one byte", QByteArray(300, 'x') + ".log"},
        // "#a.log" is a file already, so it cannot be a folder as well.
        {"folder part that is a file", "#a.log\\b.log"},
    };
    LogRegistry logs = makeRegistry();
    ASSERT_GE(logs.openLog("#a.log"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = logs.openLog(c.fileName);
        ASSERT_GE(index, 0);
        logs.writeLog(index, "kept");
        EXPECT_TRUE(settings.saveLog);
        const QString shortName = QString::fromLatin1(LogRegistry::fallbackName(c.fileName));
        EXPECT_TRUE(read(program.path() + "/Logs/" + Text::toUnicode(LogRegistry::fallbackName(c.fileName)))
                        .endsWith("kept\r\n"))
            << shortName.toStdString();
        // The log menu finds it under the window's own name.
        EXPECT_TRUE(logs.logFileExists(c.fileName));
    }
    EXPECT_NE(LogRegistry::fallbackName(QByteArray(300, 'x') + ".log"),
              LogRegistry::fallbackName(QByteArray(301, 'x') + ".log"));

    // A log that cannot be opened under any name stays closed for that name
    // alone, and is not tried again at every line.
    settings.logPath = "Gone\\";
    EXPECT_EQ(logs.openLog("#chat.log"), -1);
    EXPECT_TRUE(settings.saveLog);
    QDir(program.path()).mkpath("Gone");
    EXPECT_EQ(logs.openLog("#chat.log"), -1);
    EXPECT_GE(logs.openLog("#other.log"), 0);
    EXPECT_EQ(logs.openLog(""), -1);
}

TEST_F(LogRegistryTest, AnExistingFileDifferingInCaseIsTheSameLog) {
    {
        LogRegistry logs = makeRegistry();
        logs.writeLog(logs.openLog("#Chat.log"), "first");
        logs.closeAllLogs();
    }
    LogRegistry logs = makeRegistry();
    EXPECT_TRUE(logs.logFileExists("#chat.log"));
    EXPECT_EQ(logs.logFilePath("#CHAT.log"), logFile("#Chat.log"));
    logs.writeLog(logs.openLog("#chat.log"), "second");
    logs.flush();
    EXPECT_FALSE(QFile::exists(logFile("#chat.log")));
    const QByteArray text = read(logFile("#Chat.log"));
    EXPECT_TRUE(text.contains("first") && text.contains("second")) << text.constData();
    // Code-page aware: Cyrillic letters differ in case too.
    logs.writeLog(logs.openLog("#Привет.log"), "one");
    logs.closeAllLogs();
    EXPECT_TRUE(logs.logFileExists("#привет.log"));
}

TEST_F(LogRegistryTest, ClosingRules) {
    LogRegistry logs = makeRegistry();
    logs.openLog("#a.log");
    logs.openLog("bob*.log");
    logs.closeLog("#A.LOG");
    EXPECT_FALSE(logs.logs().at(0).open);
    // The window named with a replaced byte closes its own log too.
    logs.closeLog("bob*.log");
    EXPECT_FALSE(logs.logs().at(1).open);

    // A log opened before LogPath changes stays where it is.
    logs.openLog("#b.log");
    settings.logPath = "";
    logs.logLine("#b.log", "still here");
    EXPECT_TRUE(read(logFile("#b.log")).endsWith("still here\r\n"));

    logs.closeAllLogs();
    EXPECT_TRUE(logs.logs().empty());
    logs.logLine("#b.log", "now in the program folder");
    EXPECT_TRUE(QFile::exists(program.path() + "/#b.log"));
}

} // namespace
