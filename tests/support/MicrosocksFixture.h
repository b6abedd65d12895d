#pragma once

#include "LocalProgram.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

// A SOCKS5 proxy (microsocks) on a free loopback port, with or without a
// user name and password.
class MicrosocksFixture {
public:
    MicrosocksFixture() = default;
    ~MicrosocksFixture();

    // Empty user: no authentication.
    bool start(const QByteArray& user = {}, const QByteArray& password = {});
    void stop();

    const QString& errorText() const { return m_errorText; }
    quint16 port() const { return m_port; }
    QByteArray address() const { return "127.0.0.1:" + QByteArray::number(m_port); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalProgram> m_program;
    QString m_errorText;
    quint16 m_port = 0;
};
