#include "app/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, ResolvesStoredWindowsPaths) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {"Logs\\", "/prog/Logs/"},
        {"snd\\join.wav", "/prog/snd/join.wav"},
        {"plain.txt", "/prog/plain.txt"},
        {"/abs/file.wav", "/abs/file.wav"},
        {"C:\\x\\y.wav", "C:/x/y.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramFolder::resolve(QStringLiteral("/prog"), QString::fromUtf8(c.stored)),
                  QString::fromUtf8(c.expected))
            << c.stored;
}

TEST(ProgramFolder, InstalledCopyUsesTheUserDataFolder) {
    EXPECT_EQ(ProgramFolder::choose(QStringLiteral("/opt/q"), true, QStringLiteral("/home/u/.local/share")),
              QStringLiteral("/opt/q"));
    EXPECT_EQ(ProgramFolder::choose(QStringLiteral("/usr/bin"), false, QStringLiteral("/home/u/.local/share")),
              QStringLiteral("/home/u/.local/share/quorvel"));
}

} // namespace
