#include "PluginFolder.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

QString folderRefusal(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("the folder cannot be read");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the folder belongs to another user");
    if (info.st_mode & kWritableByOthers)
        return QStringLiteral("the folder is writable by group or others");
    return {};
}
} // namespace

bool PluginFolder::isPluginFileName(const QString& fileName) {
    return fileName.size() > 3 && fileName.endsWith(QLatin1String(".so"), Qt::CaseInsensitive);
}

QList<PluginFolder::File> PluginFolder::scan(const QString& folder) {
    QList<File> files;
    if (folder.isEmpty())
        return files;
    const QString folderProblem = folderRefusal(folder);
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isPluginFileName(name))
            continue;
        files.append(File{name, folderProblem.isEmpty() ? refusal(folder, name) : folderProblem});
    }
    std::stable_sort(files.begin(), files.end(), [](const File& a, const File& b) {
        const int order = a.fileName.compare(b.fileName, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.fileName < b.fileName;
    });
    return files;
}

QString PluginFolder::refusal(const QString& folder, const QString& fileName) {
    if (folder.isEmpty() || fileName.contains(QLatin1Char('/')))
        return QStringLiteral("not in the plug-in folder");
    QString problem = folderRefusal(folder);
    if (!problem.isEmpty())
        return problem;
    const QString path = QDir(folder).absoluteFilePath(fileName);
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("the file cannot be read");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("a symbolic link");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the file belongs to another user");
    if (info.st_mode & kWritableByOthers)
        return QStringLiteral("the file is writable by group or others");
    return {};
}
