#include "Client.h"

#include "app/ProgramFolder.h"
#include "config/SettingsPaths.h"
#include "config/SettingsStore.h"
#include "irc/LineDispatch.h"
#include "irc/MessageHandler.h"
#include "output/LogRegistry.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"
#include "texttools/WireCharset.h"

#include <QDir>

Client::Client(QObject* parent) : QObject(parent), m_windows(new WindowRegistry(m_settings, this)) {
    m_windows->setCloseLog([this](const QByteArray& fileName) {
        if (m_logs)
            m_logs->closeLog(fileName);
    });
    m_windows->setSendLine([this](const QByteArray& line) { sendLine(line); });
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
    m_output = std::make_unique<OutputPipeline>(m_settings, *m_windows, *m_logs);
    m_handler = std::make_unique<MessageHandler>(m_settings, m_sounds, m_plugins,
                                                 [this](const QByteArray& line) { sendLine(line); });
    m_dispatch = std::make_unique<LineDispatch>(
        m_settings, *m_handler,
        [this](const QByteArray& window, const QByteArray& line) { m_output->printLine(window, line); });
    m_output->setSendLine([this](const QByteArray& line) { sendLine(line); });
    m_output->setConvert([this](const QByteArray& line) { return ConvertToWire(line, m_settings.encoding); });
    // The user's own message is shown as the server would have sent it back.
    m_output->setEchoFormatter([this](const QByteArray& line) {
        const MessageResult result = m_handler->handleLine(line);
        return TMStr{result.windowName, result.displayLine};
    });
    m_windows->createServerWindow(m_settings.serverHost());
}

void Client::dispatchServerLine(const QByteArray& wireLine) { m_dispatch->dispatch(wireLine); }

void Client::sendLine(const QByteArray& line) { Q_UNUSED(line); }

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
