#include "FuzzApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Kept for the whole run, like the application that refers to them.
int g_argc = 1;
char g_name[] = "quorvel-fuzz";
char* g_argv[] = {g_name, nullptr};

// In memory where the system has such a place: saving a settings file
// syncs it to disk, which on a real disk costs more than everything else.
QString rootTemplate() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/quorvel-fuzz-XXXXXX");
}

QTemporaryDir& root() {
    static QTemporaryDir dir(rootTemplate());
    return dir;
}

} // namespace

void FuzzApplication::ensure() {
    if (QCoreApplication::instance())
        return;
    // Made before the application so that Qt's own temporary files land in
    // it from the start.
    if (root().isValid())
        qputenv("TMPDIR", QFile::encodeName(root().path()));
    new QCoreApplication(g_argc, g_argv);
}

QString FuzzApplication::temporaryRoot() {
    ensure();
    return root().path();
}
