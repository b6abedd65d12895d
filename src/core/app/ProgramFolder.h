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
    // A stored path in the Windows form: "\" separates folders, and a path is
    // absolute when it begins with "/" or a drive letter and ":".
    static QString resolve(const QString& programFolder, const QString& storedPath);
};
