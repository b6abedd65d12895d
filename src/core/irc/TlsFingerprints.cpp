#include "TlsFingerprints.h"

#include <QList>

namespace {

QByteArray hexOnly(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ':' || static_cast<unsigned char>(c) <= ' ')
            continue;
        out.append(c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c);
    }
    return out;
}

} // namespace

bool TlsFingerprints::isListed(const QByteArray& list, const QByteArray& digest) {
    if (digest.isEmpty())
        return false;
    const QByteArray wanted = digest.toHex();
    for (const QByteArray& entry : list.split(',')) {
        if (hexOnly(entry) == wanted)
            return true;
    }
    return false;
}

QByteArray TlsFingerprints::display(const QByteArray& digest) {
    return digest.toHex(':').toUpper();
}
