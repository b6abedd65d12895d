/*
 * Starts microsocks on a fresh loopback port with its log in a temporary folder; stop and the
 * destructor end it.
 */
#include "MicrosocksFixture.h"

#include "FreePort.h"

MicrosocksFixture::~MicrosocksFixture() {
    stop();
}

bool MicrosocksFixture::start(const QByteArray& user, const QByteArray& password) {
    m_port = freeLoopbackPort();
    QStringList arguments{"-i", "127.0.0.1", "-p", QString::number(m_port)};
    // -u and -P are passed only with a user; without one the proxy asks for no login.
    if (!user.isEmpty())
        arguments << "-u" << QString::fromLatin1(user) << "-P" << QString::fromLatin1(password);
    m_program = std::make_unique<LocalProgram>("microsocks");
    if (!m_program->start(arguments, {m_port}, m_dir.filePath("microsocks.log"))) {
        m_errorText = m_program->errorText();
        return false;
    }
    return true;
}

void MicrosocksFixture::stop() {
    if (m_program)
        m_program->stop();
}
