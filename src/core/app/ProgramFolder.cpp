#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramFolder::executablePath() { return QCoreApplication::applicationFilePath(); }

QString ProgramFolder::locate(const QString& executableFolder) {
    const QFileInfo info(executableFolder);
    if (info.isDir() && info.isWritable())
        return QDir(executableFolder).absolutePath();
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = data + QStringLiteral("/quorvel");
    QDir().mkpath(folder);
    return folder;
}

QString ProgramFolder::resolve(const QString& programFolder, const QString& storedPath) {
    QString path = storedPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool drive = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
    if (path.startsWith(QLatin1Char('/')) || drive)
        return path;
    return QDir(programFolder).filePath(path);
}
