#include "SettingsPaths.h"

#include "FileNameSafe.h"
#include "IniFile.h"
#include "text/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Extension = from the last "." of the last path component on.
QString withIniExtension(const QString& path) {
    const qsizetype lastSeparator = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > lastSeparator)
        return path.left(dot) + QStringLiteral(".ini");
    return path + QStringLiteral(".ini");
}

QString withExtension(const QString& path, const QString& extension) {
    const qsizetype lastSeparator = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot > lastSeparator ? path.left(dot) : path) + extension;
}

bool hasFolderPart(const QString& path) {
    return path.contains(u'/') || path.contains(u'\\');
}

QByteArray normaliseFolder(const QByteArray& value, const QString& programFolder, const QByteArray& trailing,
                           bool ownerOnly) {
    QByteArray path = Text::trimmed(value);
    while (!path.isEmpty() && trailing.contains(path.back()))
        path.chop(1);
    if (path.isEmpty())
        return path;
    path = FileNameSafe(path) + '\\';
    const QString folder = SettingsPaths::folderBelow(programFolder, path);
    // Every missing level is made: a value like "C_\logs" names two levels.
    if (QFileInfo(folder).isDir())
        return path;
    if (!QDir().mkpath(folder))
        return QByteArray();
    // Plug-ins are only loaded from a folder nobody else can write to.
    if (ownerOnly)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

QString SettingsPaths::defaultSettingsFile(const QString& exePath) {
    return withIniExtension(exePath);
}

QString SettingsPaths::selectSettingsFile(const QStringList& arguments, const QString& exePath,
                                          const QString& currentDir) {
    const QString fallback = defaultSettingsFile(exePath);
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return fallback;
    QString argument = arguments.first();
    argument.replace(u'\\', u'/');
    const QString candidate = QDir(currentDir).absoluteFilePath(withIniExtension(argument));
    if (!QFileInfo(candidate).isFile())
        return fallback;
    const QString base = hasFolderPart(argument) ? QDir(currentDir).absoluteFilePath(argument)
                                                 : QFileInfo(exePath).absoluteDir().filePath(argument);
    return withIniExtension(base);
}

bool SettingsPaths::readOneInstance(const QString& exePath) {
    IniFile ini(defaultSettingsFile(exePath));
    ini.load();
    return ini.readBool("Main", "OneInstance", true);
}

bool SettingsPaths::writeOneInstance(const QString& settingsFile, bool oneInstance) {
    IniFile ini(settingsFile);
    // An unreadable file is not replaced by one that holds only this key.
    if (!ini.load())
        return false;
    ini.writeBool("Main", "OneInstance", oneInstance);
    return ini.save();
}

QString SettingsPaths::toLocalPath(const QString& programFolder, const QByteArray& stored) {
    QString path = Text::toUnicode(stored);
    path.replace(u'\\', u'/');
    const bool absolute = path.startsWith(u'/') || (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter());
    if (absolute)
        return path;
    return QDir(programFolder).filePath(path);
}

QString SettingsPaths::folderBelow(const QString& programFolder, const QByteArray& stored) {
    QStringList parts;
    for (QByteArray part : stored.split('\\')) {
        if (part.isEmpty())
            continue;
        // "." would stay here and ".." climb out; as names they are "_" and "__",
        // the same reading the log files get.
        if (part == "." || part == "..")
            part.fill('_');
        parts.append(Text::toUnicode(part));
    }
    QString folder = QDir(programFolder).path();
    if (!parts.isEmpty())
        folder += u'/' + parts.join(u'/');
    return folder;
}

QByteArray SettingsPaths::normaliseLogPath(const QByteArray& value, const QString& programFolder) {
    return normaliseFolder(value, programFolder, "/\\", false);
}

QByteArray SettingsPaths::normalisePluginPath(const QByteArray& value, const QString& programFolder) {
    return normaliseFolder(value, programFolder, "/\\.", true);
}

QString SettingsPaths::personalWordsFile(const QString& settingsFile) {
    return withExtension(settingsFile, QStringLiteral(".words"));
}
