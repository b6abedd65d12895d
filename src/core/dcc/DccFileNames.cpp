#include "dcc/DccFileNames.h"

#include "text/Text.h"

#include <QDir>
#include <QFileInfo>

QByteArray DccFileNames::safeName(const QByteArray& offered) {
    const qsizetype cut = std::max(offered.lastIndexOf('/'), offered.lastIndexOf('\\'));
    const QByteArray last = offered.mid(cut + 1);
    QByteArray name;
    name.reserve(last.size());
    for (qsizetype i = 0; i < last.size(); ++i) {
        const auto byte = static_cast<unsigned char>(last[i]);
        if (byte < 0x20 || byte == 0x7F)
            continue;
        // The second range of control characters, U+0080 to U+009F, is
        // C2 80 to C2 9F in the program's UTF-8.
        if (byte == 0xC2 && i + 1 < last.size() && static_cast<unsigned char>(last[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(last[i + 1]) >= 0x80) {
            ++i;
            continue;
        }
        name += char(byte);
    }
    name = name.trimmed();
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    // A leading "." hides the file; a leading ":" makes Qt read the name as
    // one of its resources.
    if (name.startsWith('.') || name.startsWith(':'))
        name[0] = '_';
    if (name.size() > kLongestName) {
        // The name is cut, its extension kept: what the file is stays visible.
        const qsizetype dot = name.lastIndexOf('.');
        const QByteArray extension = dot > 0 && name.size() - dot <= kLongestExtension ? name.mid(dot) : QByteArray();
        const QByteArray stem = name.left(name.size() - extension.size());
        name = stem.left(Text::cutAt(stem, kLongestName - extension.size())) + extension;
    }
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
