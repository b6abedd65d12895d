#pragma once

#include <QByteArray>
#include <QString>

// File names for received files. The offered name comes from a stranger: it
// may name folders, climb out with "..", hide itself behind a leading dot or
// carry control bytes.
class DccFileNames {
public:
    // The last part of the offered name without control bytes; a leading "."
    // becomes "_". Empty when nothing usable is left ("", ".", "..").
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
