#pragma once

#include <QList>
#include <QString>

// What the plug-in folder holds. A plug-in runs inside this program with all
// of the user's rights, so a library is only offered when nobody else could
// have put it there: the file and its folder belong to the user and neither
// is writable by group or others.
class PluginFolder {
public:
    struct File {
        QString fileName;
        // Why the file may not be loaded; empty when it may.
        QString refusal;
    };

    // "*.so" in any letter case, with a name before the extension.
    static bool isPluginFileName(const QString& fileName);
    // The plug-in files of `folder`, sorted by name without regard to case.
    static QList<File> scan(const QString& folder);
    // Why `folder`/`fileName` may not be loaded right now; empty when it may.
    static QString refusal(const QString& folder, const QString& fileName);
};
