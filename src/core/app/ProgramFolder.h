#pragma once

#include <QString>

// Where the settings file, logs and plug-ins live: beside the executable, or
// the per-user data folder when the executable's folder is not writable (an
// installed copy).
class ProgramFolder {
public:
    static QString executablePath();
    static QString locate(const QString& executableFolder);
    // The decision itself; dataHome is $XDG_DATA_HOME or ~/.local/share.
    static QString choose(const QString& executableFolder, bool executableFolderWritable, const QString& dataHome);
    // The executable's path as the settings see it: its name inside the
    // program folder, so the default settings file lands there too.
    static QString settingsBase(const QString& programFolder, const QString& executablePath);
};
