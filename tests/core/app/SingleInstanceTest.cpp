/*
 * SingleInstance lets one copy per name become Primary. A later start under the same name either
 * hands over, which makes the first copy emit wakeUpRequested when its title provider gives a
 * recognised title, or carries on as Secondary. The tests cover the title patterns, freeing the
 * name on destruction, a socket file left without a listener, and a listener that never answers.
 * Each test uses its own random name.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A random name per test keeps the tests and parallel runs from meeting on one socket.
QString uniqueName() {
    return QStringLiteral("quorvel-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A title matches when it starts with "Quorvel v", or when it holds " - Quorvel v" from the second
// character on; the match is case-sensitive.
TEST(SingleInstance, TitlePatterns) {
    struct Case {
        const char* title;
        bool matches;
    };
    const Case cases[] = {
        {"Quorvel v4.05", true},
        {"Quorvel v", true},
        {"Quorvel v4.05 - anything at all", true},
        {"#chan - Quorvel v4.05", true},
        {"x - Quorvel v", true},
        {" - Quorvel v4.05", false}, // the inner pattern counts only after the first character
        {"quorvel v4.05", false},
        {"Quorvel", false},
        {"Other - Quorvel", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::isQuorvelTitle(QString::fromUtf8(c.title)), c.matches) << c.title;
}

// The second start runs on another thread so the first can answer it on
// this one, as two processes would.
SingleInstance::Outcome startSecond(const QString& name, std::atomic<bool>& done, int timeoutMs = 3000) {
    // The thread writes the outcome, and it is read only after the join.
    SingleInstance::Outcome outcome{};
    std::thread second([&] {
        SingleInstance other(name);
        outcome = other.start(timeoutMs);
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    // This thread keeps processing events so the first copy can answer. The loop ends when the
    // second start is done or after ten seconds, and the join below waits for the thread either
    // way.
    while (!done && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    second.join();
    return outcome;
}

TEST(SingleInstance, SecondStartWakesTheRunningCopy) {
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_EQ(first.start(), SingleInstance::Outcome::Primary);
    first.setTitleProvider([] { return QStringLiteral("#chan - Quorvel v4.05"); });
    int wakeUps = 0;
    // Wake-up signals are counted; handing over must emit exactly one.
    QObject::connect(&first, &SingleInstance::wakeUpRequested, [&] { ++wakeUps; });

    std::atomic<bool> done = false;
    EXPECT_EQ(startSecond(name, done), SingleInstance::Outcome::HandedOver);
    EXPECT_EQ(wakeUps, 1);
}

TEST(SingleInstance, UnrecognisedTitleLetsTheSecondRunWithoutLock) {
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_EQ(first.start(), SingleInstance::Outcome::Primary);
    first.setTitleProvider([] { return QStringLiteral("Something else"); });
    int wakeUps = 0;
    QObject::connect(&first, &SingleInstance::wakeUpRequested, [&] { ++wakeUps; });

    std::atomic<bool> done = false;
    EXPECT_EQ(startSecond(name, done), SingleInstance::Outcome::Secondary);
    EXPECT_EQ(wakeUps, 0);
    // Letting a second copy run does not take the first copy's place.
    EXPECT_TRUE(first.isPrimary());
}

TEST(SingleInstance, LockIsFreeAgainAfterRelease) {
    const QString name = uniqueName();
    {
        // The first copy is destroyed at the end of this block, which must free the name for the
        // next start.
        SingleInstance first(name);
        ASSERT_EQ(first.start(), SingleInstance::Outcome::Primary);
    }
    SingleInstance again(name);
    EXPECT_EQ(again.start(), SingleInstance::Outcome::Primary);
}

TEST(SingleInstance, SocketLeftByACrashedCopyIsTakenOver) {
    const QString name = uniqueName();
    // A bound socket file with nobody listening, as a killed copy leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The brace initialiser zeroes the address, and the length check keeps at least one zero byte
    // after the copied path, so sun_path ends in a terminator.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = name.toLocal8Bit();
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);

    SingleInstance instance(name);
    // The stale file must not stop the new copy from becoming Primary.
    EXPECT_EQ(instance.start(), SingleInstance::Outcome::Primary);
}

TEST(SingleInstance, ACopyThatNeverAnswersDoesNotHoldTheStartUp) {
    const QString name = uniqueName();
    // The server listens under the name but never reads or answers a connection.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(name));
    std::atomic<bool> done = false;
    // With a 300 millisecond limit, the second start gives up on the silent copy and carries on as
    // Secondary.
    EXPECT_EQ(startSecond(name, done, 300), SingleInstance::Outcome::Secondary);
}

} // namespace
