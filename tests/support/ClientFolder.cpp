/*
 * Writes the given settings text into a new temporary folder and loads a Client from that folder;
 * m_valid is true only when the folder exists, the file opened and every byte was written.
 */
#include "ClientFolder.h"

#include "app/Client.h"

#include <QFile>

ClientFolder::ClientFolder(const QByteArray& settings) {
    QFile ini(settingsFile());
    m_valid = m_dir.isValid() && ini.open(QIODevice::WriteOnly) && ini.write(settings) == settings.size();
}

QString ClientFolder::settingsFile() const {
    return m_dir.filePath(QStringLiteral("quorvel.ini"));
}

QByteArray ClientFolder::savedSettings() const {
    QFile ini(settingsFile());
    return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
}

void ClientFolder::load(Client& client) const {
    // The client gets the folder itself and a "quorvel" path inside it, with the last argument
    // left empty.
    client.load(m_dir.path(), m_dir.filePath(QStringLiteral("quorvel")), {});
}
