// Runs the real program as a separate process, as a user would.
#include "FakeIrcServer.h"
#include "WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_BINARY), program()));
        ASSERT_TRUE(QDir().mkpath(tmp()));
        QFile::setPermissions(tmp(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override {
        for (auto& process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-KILL"), QStringLiteral("-f"), program()});
    }

    QString program() const { return m_dir.filePath(QStringLiteral("quorvel")); }
    QString tmp() const { return m_dir.filePath(QStringLiteral("tmp")); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    void writeFile(const QString& name, const QByteArray& content) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QByteArray readFile(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Where a copy is started from, and where its runtime folder is (none:
    // the temporary folder stands in).
    struct Place {
        QString workingFolder;
        QString runtimeFolder;
    };
    Place defaultPlace() const { return {m_dir.path(), tmp()}; }

    QProcess* start(const QStringList& arguments = {}) { return start(arguments, defaultPlace()); }
    QProcess* start(const QStringList& arguments, const Place& place) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The lock lives in the temporary folder, away from any copy the user runs.
        env.insert(QStringLiteral("TMPDIR"), tmp());
        if (place.runtimeFolder.isEmpty())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), place.runtimeFolder);
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(place.workingFolder);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program(), arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // The lock appears once the program is past its single-instance test.
    bool waitForLock(const QString& folder = {}) const {
        const QString lock = (folder.isEmpty() ? tmp() : folder) + QStringLiteral("/quorvel-%1").arg(::getuid());
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            if (QFile::exists(lock))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // A process is ready for a termination signal once it catches SIGTERM.
    static bool catchesTermination(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
        }
        return false;
    }

    // Every running copy of the program in this folder, the started ones included.
    QList<qint64> runningCopies() const {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), program()});
        pgrep.waitForFinished(5000);
        QList<qint64> pids;
        for (const QByteArray& line : pgrep.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                pids << line.trimmed().toLongLong();
        return pids;
    }

    // Every copy, the started ones included, saves its own file on a
    // termination signal; `startedFile` is one a started copy writes.
    bool terminateAllAndWaitForSave(QProcess* first, const QString& startedFile) const {
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-TERM"), QStringLiteral("-f"), program()});
        if (!first->waitForFinished(20000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (!readFile(startedFile).contains("FirstRun=0") && timer.elapsed() < 20000)
            QThread::msleep(100);
        return true;
    }

    bool waitUntilReady(int copies) const {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            const QList<qint64> pids = runningCopies();
            if (pids.size() >= copies && std::all_of(pids.begin(), pids.end(), catchesTermination))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(ProcessTest, TerminationSignalsRunTheCloseSequence) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        writeFile(QStringLiteral("quorvel.ini"), "[Main]\r\nNickname=Tester\r\nMyOwnKey=kept\r\nFirstRun=1\r\n");
        QProcess* client = start();
        ASSERT_TRUE(waitForLock());
        ASSERT_TRUE(waitUntilReady(1));
        ::kill(pid_t(client->processId()), signalNumber);
        ASSERT_TRUE(client->waitForFinished(20000));
        EXPECT_EQ(client->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client->exitCode(), 0);

        const QByteArray saved = readFile(QStringLiteral("quorvel.ini"));
        EXPECT_TRUE(saved.contains("MyOwnKey=kept\r\n")) << saved.constData();
        EXPECT_TRUE(saved.contains("FirstRun=0\r\n"));
        EXPECT_TRUE(saved.contains("[IRC-Servers]"));
        EXPECT_TRUE(saved.contains("Server1=localhost:6667"));
        EXPECT_TRUE(saved.contains("[Colors1]"));
        // First run gives the computer's name as nickname.
        EXPECT_FALSE(saved.contains("Nickname=Tester\r\n"));
    }
}

TEST_F(ProcessTest, SecondStartWakesTheFirstAndEnds) {
    QProcess* first = start();
    ASSERT_TRUE(waitForLock());
    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
}

// The hand-over must not depend on where the program is started from: a
// working folder nobody may write to ("/proc", even for root) once let two
// copies run side by side, both writing the settings at exit.
TEST_F(ProcessTest, SecondStartHandsOverWhereverItIsStartedFrom) {
    const QString runtime = file(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Case {
        const char* name;
        Place place;
        QString lockFolder;
    };
    const Case cases[] = {
        {"writable folder, runtime folder set", {m_dir.path(), runtime}, runtime},
        {"writable folder, no runtime folder", {m_dir.path(), QString()}, tmp()},
        {"read-only folder, runtime folder set", {QStringLiteral("/proc"), runtime}, runtime},
        {"read-only folder, no runtime folder", {QStringLiteral("/proc"), QString()}, tmp()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess* first = start({}, c.place);
        ASSERT_TRUE(waitForLock(c.lockFolder));
        QProcess* second = start({}, c.place);
        ASSERT_TRUE(second->waitForFinished(20000));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(first->state(), QProcess::Running);
        // Ended the way a user ends it, so its socket goes with it: a socket
        // left behind would look like a running copy to the next case.
        first->terminate();
        EXPECT_TRUE(first->waitForFinished(20000));
        EXPECT_FALSE(QFile::exists(c.lockFolder + QStringLiteral("/quorvel-%1").arg(::getuid())));
    }
}

TEST_F(ProcessTest, WithoutOneInstanceCopiesRunSideBySide) {
    writeFile(QStringLiteral("quorvel.ini"), "[Main]\r\nOneInstance=0\r\n");
    QProcess* first = start();
    QProcess* second = start();
    EXPECT_FALSE(second->waitForFinished(3000));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(second->state(), QProcess::Running);
}

TEST_F(ProcessTest, FurtherArgumentsStartCopiesWithTheirOwnSettings) {
    writeFile(QStringLiteral("quorvel.ini"), "[Main]\r\nOneInstance=0\r\n");
    writeFile(QStringLiteral("a.ini"), "[Main]\r\nNickname=Alpha\r\n");
    writeFile(QStringLiteral("b.ini"), "[Main]\r\nNickname=Beta\r\n");
    QProcess* first = start({QStringLiteral("a"), QStringLiteral("b")});
    // This copy takes "a"; "b" starts one more.
    ASSERT_TRUE(waitUntilReady(2));
    ASSERT_TRUE(terminateAllAndWaitForSave(first, QStringLiteral("b.ini")));

    EXPECT_TRUE(readFile(QStringLiteral("a.ini")).contains("Nickname=Alpha\r\n"));
    EXPECT_TRUE(readFile(QStringLiteral("a.ini")).contains("FirstRun=0\r\n"));
    EXPECT_TRUE(readFile(QStringLiteral("b.ini")).contains("Nickname=Beta\r\n"));
    EXPECT_TRUE(readFile(QStringLiteral("b.ini")).contains("FirstRun=0\r\n"));
    EXPECT_FALSE(readFile(QStringLiteral("quorvel.ini")).contains("FirstRun"));
}

TEST_F(ProcessTest, NoPluginsHoldsForTheCopiesItStartsAndLeavesLastBotsForTheNextStart) {
    // A run that ends with no plug-in on stores an empty LastBots; one that
    // was told to load none must store the list it left unused.
    writeFile(QStringLiteral("quorvel.ini"), "[Main]\r\nOneInstance=0\r\n");
    const QByteArray settings = "[Main]\r\nEnablePlugin=1\r\nLastBots=echo.so\r\n";
    writeFile(QStringLiteral("a.ini"), settings);
    writeFile(QStringLiteral("b.ini"), settings);
    // This copy takes "a"; "b" starts one more, which must load none either.
    QProcess* first = start({QStringLiteral("--no-plugins"), QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(waitUntilReady(2));
    ASSERT_TRUE(terminateAllAndWaitForSave(first, QStringLiteral("b.ini")));

    for (const QString& name : {QStringLiteral("a.ini"), QStringLiteral("b.ini")}) {
        const QByteArray saved = readFile(name);
        EXPECT_TRUE(saved.contains("FirstRun=0\r\n")) << name.toStdString() << " was not saved";
        EXPECT_TRUE(saved.contains("LastBots=echo.so\r\n")) << name.toStdString() << ": " << saved.constData();
    }
}

TEST_F(ProcessTest, ADroppedConnectionIsFollowedByTheCountdownAndANewRegistration) {
    FakeIrcServer server;
    ASSERT_TRUE(server.listen());
    writeFile(QStringLiteral("quorvel.ini"),
              "[Main]\r\nFirstRun=0\r\nNickname=Tester\r\nAutoConnect=1\r\nReconnect=1\r\nReconnectTime=1\r\n"
              "[IRC-Servers]\r\nServerCount=1\r\nServer1=" +
                  server.entry() + "\r\n");
    start();
    const auto registers = [&] {
        return waitFor(
            [&] {
                const QList<QByteArray> lines = server.receivedLines();
                return lines.contains("NICK Tester") &&
                       std::any_of(lines.begin(), lines.end(),
                                   [](const QByteArray& l) { return l.startsWith("USER "); });
            },
            20000);
    };
    ASSERT_TRUE(registers());
    server.send(":irc.test 001 Tester :Welcome\r\n");
    server.clearReceived();
    server.closeClient();

    // One second of countdown, then the same registration on a new connection.
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() == 2; }, 20000));
    ASSERT_TRUE(registers());
    server.send(":irc.test 001 Tester :Welcome\r\n");
    server.resetClient();
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() == 3; }, 20000));
}

} // namespace
