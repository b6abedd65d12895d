#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Where the settings file is and how stored folder values become folders.
// The program folder and the executable's path always come from the caller.
class SettingsPaths {
public:
    // The executable's path with its extension replaced by ".ini"; an
    // executable without extension just gets ".ini" appended.
    static QString defaultSettingsFile(const QString& exePath);
    // The settings file for the command line: `arguments` are the arguments
    // after the program name. The first one selects another file when that
    // file (argument without extension + ".ini", looked up from `currentDir`)
    // exists; the file is then taken as given when the argument has a folder
    // part, and from the executable's folder otherwise.
    static QString selectSettingsFile(const QStringList& arguments, const QString& exePath, const QString& currentDir);
    // The personal word list of the spell checker beside the settings file:
    // its name with the extension replaced by ".words".
    static QString personalWordsFile(const QString& settingsFile);
    // The single-instance test reads OneInstance from the file named after the
    // executable, whatever the command line selects.
    static bool readOneInstance(const QString& exePath);
    // The immediate write of OneInstance by the Options dialog.
    static bool writeOneInstance(const QString& settingsFile, bool oneInstance);

    // A stored path ("Logs\", "snd\join.wav", "C:\x", "/var/log") as a local
    // file name: "\" is a folder separator, and a path that begins neither
    // with "/" nor with a drive letter and ":" is relative to `programFolder`.
    static QString toLocalPath(const QString& programFolder, const QByteArray& stored);

    // The folder a stored LogPath or PluginPath names: always below the
    // program folder. "\" separates folders, empty parts are dropped (a
    // leading "\" does not make the path absolute), and a part "." or ".."
    // becomes "_" or "__", so nothing climbs out.
    static QString folderBelow(const QString& programFolder, const QByteArray& stored);

    // The load-time rules for LogPath and PluginPath: trimmed, trailing
    // separators (and for the plug-in path, dots) dropped, FileNameSafe
    // applied, "\" appended, and the folder created below the program folder.
    // A folder that cannot be created gives the empty value.
    static QByteArray normaliseLogPath(const QByteArray& value, const QString& programFolder);
    static QByteArray normalisePluginPath(const QByteArray& value, const QString& programFolder);
};
