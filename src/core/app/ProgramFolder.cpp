#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramFolder::executablePath() {
    return QCoreApplication::applicationFilePath();
}

QString ProgramFolder::locate(const QString& executableFolder) {
    const QFileInfo info(executableFolder);
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = choose(executableFolder, info.isDir() && info.isWritable(), dataHome);
    QDir().mkpath(folder);
    return folder;
}

QString ProgramFolder::choose(const QString& executableFolder, bool executableFolderWritable, const QString& dataHome) {
    if (executableFolderWritable)
        return QDir(executableFolder).absolutePath();
    return QDir(dataHome).absoluteFilePath(QStringLiteral("quorvel"));
}

QString ProgramFolder::settingsBase(const QString& programFolder, const QString& executablePath) {
    return QDir(programFolder).filePath(QFileInfo(executablePath).fileName());
}
