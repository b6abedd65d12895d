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
    // Where an unfinished receive of `name` is kept until it is complete.
    static QString partialName(const QString& name) { return name + QStringLiteral(".part"); }
    // A text longer than `limit` as its start, "....", and its end.
    static QString shortenMiddle(const QString& text, int limit = 50);
};
