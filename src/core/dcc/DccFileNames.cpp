#include "dcc/DccFileNames.h"

#include <QDir>
#include <QFileInfo>

QByteArray DccFileNames::safeName(const QByteArray& offered) {
    const qsizetype cut = std::max(offered.lastIndexOf('/'), offered.lastIndexOf('\\'));
    QByteArray name;
    for (const char c : offered.mid(cut + 1)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F)
            name += c;
    }
    name = name.trimmed();
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    if (name.startsWith('.'))
        name[0] = '_';
    return name;
}

namespace {
// A dangling link is a name in use too.
bool isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

QString DccFileNames::freeName(const QString& folder, const QString& name) {
    const QDir dir(folder);
    if (!isTaken(dir.filePath(name)))
        return name;
    // "archive.tar.gz" becomes "archive (1).tar.gz"; "README" becomes "README (1)".
    const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!isTaken(dir.filePath(candidate)))
            return candidate;
    }
}

QString DccFileNames::shortenMiddle(const QString& text, int limit) {
    if (text.size() <= limit)
        return text;
    // Never half of a pair that makes one character.
    qsizetype head = 22;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = 25;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QStringLiteral("....") + text.right(tail);
}
