#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// A self-signed certificate for "localhost" with its private key, made by
// openssl in a folder the caller owns.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QString certificateFile;
    QString keyFile;
    // Why make() failed, in words a CI log reader understands.
    QString errorText;

    bool make(const QString& folder);
};
