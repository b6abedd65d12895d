#include "Client.h"

#include "app/ProgramFolder.h"
#include "config/SettingsPaths.h"
#include "config/SettingsStore.h"

#include <QDir>

Client::Client(QObject* parent) : QObject(parent) {}

void Client::load(const QString& programFolder, const QString& executablePath, const QStringList& arguments) {
    m_programFolder = programFolder;
    m_extraArguments = arguments.mid(1);
    m_settingsFile = SettingsPaths::selectSettingsFile(
        arguments, ProgramFolder::settingsBase(programFolder, executablePath), QDir::currentPath());
    SettingsEnvironment environment;
    environment.programFolder = programFolder;
    m_settings = SettingsStore::load(m_settingsFile, environment);
    m_firstRun = m_settings.firstRun;
}

bool Client::save() { return SettingsStore::save(m_settingsFile, m_settings); }

bool Client::isConnectionActive() const { return false; }

bool Client::needsExitConfirmation() const { return m_settings.confirmExit && isConnectionActive(); }

bool Client::readOneInstance(const QString& programFolder, const QString& executablePath) {
    return SettingsPaths::readOneInstance(ProgramFolder::settingsBase(programFolder, executablePath));
}
