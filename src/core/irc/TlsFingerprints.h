#pragma once

#include <QByteArray>

// The SSLFingerprints setting: "," separated SHA-256 certificate fingerprints
// in hexadecimal that the user has chosen to trust. Case, ":" separators and
// blanks do not matter.
class TlsFingerprints {
public:
    // `digest` is the raw 32-byte SHA-256 digest of the certificate.
    static bool isListed(const QByteArray& list, const QByteArray& digest);
    // Upper-case hex pairs joined by ":", the way certificate tools show it.
    static QByteArray display(const QByteArray& digest);
};
