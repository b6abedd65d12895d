#include "FolderListing.h"

#include <QDir>
#include <QDirIterator>

QStringList listTree(const QString& folder) {
    const QDir base(folder);
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = base.relativeFilePath(info.filePath());
        if (info.isDir() && !info.isSymLink())
            entry += u'/';
        entries.append(entry);
    }
    entries.sort();
    return entries;
}
