/*
 * Builds the setpriv command lines that start test servers and prepares folders for them. When the
 * test runs as root, the nobody account's ids are looked up (with fallbacks) both for the command
 * and for chown on the server's folder; otherwise neither is touched. missingProgram reports the
 * first of the server program and setpriv that cannot be found.
 */
#include "DaemonCommand.h"

#include "LocalProgram.h"

#include <QDirIterator>
#include <QFile>
#include <pwd.h>
#include <unistd.h>

namespace {

struct Nobody {
    uid_t uid = 65534;
    gid_t gid = 65534;
};

// The fallback ids are kept when getpwnam finds no "nobody" entry.
Nobody nobody() {
    Nobody result;
    if (const passwd* entry = getpwnam("nobody")) {
        result.uid = entry->pw_uid;
        result.gid = entry->pw_gid;
    }
    return result;
}

} // namespace

bool runningAsRoot() {
    return geteuid() == 0;
}

QString daemonLauncher() {
    return QStringLiteral("setpriv");
}

QStringList daemonArguments(const QString& program, const QStringList& arguments, bool asNobody) {
    QStringList result;
    if (asNobody && runningAsRoot()) {
        const Nobody user = nobody();
        // The ids are changed and the supplementary groups are dropped, so the server keeps none
        // of root's groups.
        result << "--reuid=" + QString::number(user.uid) << "--regid=" + QString::number(user.gid) << "--clear-groups";
    }
    // "--" ends setpriv's own options, so the server's arguments appended after the program path
    // are never read as setpriv's.
    result << "--pdeathsig"
           << "KILL"
           << "--" << LocalProgram::findProgram(program);
    return result + arguments;
}

bool handOverFolder(const QString& path) {
    if (!runningAsRoot())
        return true;
    const Nobody user = nobody();
    bool ok = chown(QFile::encodeName(path).constData(), user.uid, user.gid) == 0;
    // Hidden is included so dot files are handed over too; the folder itself was done just above,
    // since the iterator lists only its contents.
    QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext())
        ok = chown(QFile::encodeName(entries.next()).constData(), user.uid, user.gid) == 0 && ok;
    return ok;
}

QString missingProgram(const QString& program, const QString& package) {
    // The server program is checked first; when it is present but setpriv is missing, util-linux
    // is named as the package.
    for (const QString& needed : {program, daemonLauncher()}) {
        if (LocalProgram::findProgram(needed).isEmpty())
            return QStringLiteral("the program \"%1\" is not installed (Debian package %2); the tests with real "
                                  "servers need it")
                .arg(needed, needed == program ? package : QStringLiteral("util-linux"));
    }
    return {};
}
