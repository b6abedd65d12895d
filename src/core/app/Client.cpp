#include "Client.h"

Client::Client(QObject* parent) : QObject(parent) {}

void Client::load(const QString& programFolder, const QString& executablePath, const QStringList& arguments) {
    m_programFolder = programFolder;
    m_extraArguments = arguments.mid(1);
    Q_UNUSED(executablePath);
    m_firstRun = m_settings.firstRun;
}

bool Client::save() { return true; }

bool Client::isConnectionActive() const { return false; }

bool Client::needsExitConfirmation() const { return m_settings.confirmExit && isConnectionActive(); }

bool Client::readOneInstance(const QString& programFolder, const QString& executablePath) {
    Q_UNUSED(programFolder);
    Q_UNUSED(executablePath);
    return true;
}
