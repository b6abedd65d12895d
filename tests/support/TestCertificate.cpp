/*
 * Runs openssl to write a self-signed localhost certificate and key into a folder, then loads both
 * back into Qt types. Each failure fills errorText and returns false.
 */
#include "TestCertificate.h"

#include "LocalProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>

bool TestCertificate::make(const QString& folder) {
    const QString openssl = LocalProgram::findProgram("openssl");
    if (openssl.isEmpty()) {
        errorText = "the program \"openssl\" is not installed (Debian package openssl); the TLS tests need it";
        return false;
    }
    const QDir dir(folder);
    certificateFile = dir.filePath("cert.pem");
    keyFile = dir.filePath("key.pem");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key unencrypted, so QSslKey reads it below without a passphrase; the
    // certificate lasts two days.
    process.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", keyFile, "-out", certificateFile, "-days", "2", "-subj", "/CN=localhost",
                            "-addext", "subjectAltName=DNS:localhost"});
    // A timeout and a non-zero exit both fail, with openssl's merged output attached.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        errorText = "openssl could not make a certificate: " + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    QFile keyData(keyFile);
    if (certificates.isEmpty() || !keyData.open(QIODevice::ReadOnly)) {
        errorText = "openssl made no readable certificate";
        return false;
    }
    certificate = certificates.first();
    // QSsl::Ec matches the ec key requested above.
    key = QSslKey(&keyData, QSsl::Ec);
    if (key.isNull()) {
        errorText = "openssl made no readable key";
        return false;
    }
    return true;
}
