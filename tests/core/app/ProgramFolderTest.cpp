/*
 * ProgramFolder::choose keeps the program's folder when the flag is true; when it is false, it
 * returns a quorvel folder under the user data folder given.
 */
#include "app/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, InstalledCopyUsesTheUserDataFolder) {
    EXPECT_EQ(ProgramFolder::choose(QStringLiteral("/opt/q"), true, QStringLiteral("/home/u/.local/share")),
              QStringLiteral("/opt/q"));
    EXPECT_EQ(ProgramFolder::choose(QStringLiteral("/usr/bin"), false, QStringLiteral("/home/u/.local/share")),
              QStringLiteral("/home/u/.local/share/quorvel"));
}

} // namespace
