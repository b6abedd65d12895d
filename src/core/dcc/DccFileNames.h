#pragma once

#include <QByteArray>
#include <QString>

// File names for received files. The offered name comes from a stranger: it
// may name folders, climb out with "..", hide itself behind a leading dot or
// carry control bytes.
class DccFileNames {
public:
    // Bytes of a cleaned name: room left for " (12)" and ".<size>.part" in
    // the 255 bytes a file system allows.
    static constexpr qsizetype kLongestName = 200;
    static constexpr qsizetype kLongestExtension = 16;

    // The last part of the offered name (UTF-8) without control characters
    // of either range; a leading "." or ":" becomes "_"; longer than 200
    // bytes it is cut between characters, its extension kept. Empty when
    // nothing usable is left ("", ".", "..").
    static QByteArray safeName(const QByteArray& offered);
    // `name` in `folder` when no such file exists, else the first free
    // "name (1).ext", "name (2).ext", ...
    static QString freeName(const QString& folder, const QString& name);
    // Where an unfinished automatic receive of `name` (of `size` bytes) is
    // kept until it is complete. The size in the name is the record that the
    // file is ours and what it is a part of.
    static QString partialName(const QString& name, qint64 size) {
        return name + QLatin1Char('.') + QString::number(size) + QStringLiteral(".part");
    }
    // A text longer than `limit` as its start, "....", and its end.
    static QString shortenMiddle(const QString& text, int limit = 50);
};
