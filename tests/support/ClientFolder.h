#pragma once

#include <QByteArray>
#include <QTemporaryDir>

class Client;

// A program folder of its own holding a settings file with the given text,
// and a client loaded from it as a start in that folder would load.
class ClientFolder {
public:
    explicit ClientFolder(const QByteArray& settings);

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString settingsFile() const;
    QByteArray savedSettings() const;
    void load(Client& client) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
