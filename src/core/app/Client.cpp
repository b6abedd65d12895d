#include "Client.h"

#include "app/ProgramFolder.h"
#include "config/SettingsPaths.h"
#include "config/SettingsStore.h"
#include "output/LogRegistry.h"
#include "output/WindowRegistry.h"

#include <QDir>

Client::Client(QObject* parent) : QObject(parent), m_windows(new WindowRegistry(m_settings, this)) {
    m_windows->setCloseLog([this](const QByteArray& fileName) {
        if (m_logs)
            m_logs->closeLog(fileName);
    });
}

Client::~Client() = default;

void Client::load(const QString& programFolder, const QString& executablePath, const QStringList& arguments) {
    m_programFolder = programFolder;
    m_extraArguments = arguments.mid(1);
    m_settingsFile = SettingsPaths::selectSettingsFile(
        arguments, ProgramFolder::settingsBase(programFolder, executablePath), QDir::currentPath());
    SettingsEnvironment environment;
    environment.programFolder = programFolder;
    m_settings = SettingsStore::load(m_settingsFile, environment);
    m_firstRun = m_settings.firstRun;
    m_logs = std::make_unique<LogRegistry>(m_settings, programFolder);
    m_windows->createServerWindow(m_settings.serverHost());
}

bool Client::save() { return SettingsStore::save(m_settingsFile, m_settings); }

void Client::shutdown() {
    m_windows->closeAllButServer();
    save();
    if (m_logs)
        m_logs->closeAllLogs();
}

QString Client::logFileFor(const QByteArray& name) const {
    if (!m_logs || !m_logs->logFileExists(name + ".log"))
        return {};
    return m_logs->logFilePath(name + ".log");
}

bool Client::isConnectionActive() const { return false; }

bool Client::needsExitConfirmation() const { return m_settings.confirmExit && isConnectionActive(); }

bool Client::readOneInstance(const QString& programFolder, const QString& executablePath) {
    return SettingsPaths::readOneInstance(ProgramFolder::settingsBase(programFolder, executablePath));
}
