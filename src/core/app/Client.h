#pragma once

#include "config/Settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class LogRegistry;
class WindowRegistry;

// The program's state that outlives any window: the settings and where they
// live. The main window shows it; the close sequence ends with save().
class Client : public QObject {
    Q_OBJECT
public:
    explicit Client(QObject* parent = nullptr);
    ~Client() override;

    // programFolder: where relative stored paths point; executablePath names
    // the default settings file; arguments are the command line without the
    // program name.
    void load(const QString& programFolder, const QString& executablePath, const QStringList& arguments);
    bool save();
    // The close sequence after the question: leave the server, close the
    // tabs, save the settings, close the logs. A settings file that cannot be
    // written never keeps the program from ending.
    void shutdown();

    // The tabs; the server window exists once load() has run.
    WindowRegistry* windows() const { return m_windows; }
    LogRegistry* logs() const { return m_logs.get(); }
    // The log file of a window or nick name ("name" + ".log" in the log
    // folder), empty when there is none.
    QString logFileFor(const QByteArray& name) const;
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }
    const QString& settingsFile() const { return m_settingsFile; }
    const QString& programFolder() const { return m_programFolder; }
    // The arguments after the first: each starts one more copy of the program.
    const QStringList& extraArguments() const { return m_extraArguments; }

    // The first run stays on until the first orderly exit.
    bool isFirstRun() const { return m_firstRun; }
    // A connection is established or being set up.
    bool isConnectionActive() const;
    bool needsExitConfirmation() const;

    // The single-instance test reads OneInstance from the file named after
    // the executable, whatever the command line says.
    static bool readOneInstance(const QString& programFolder, const QString& executablePath);

    static QString versionText() { return QStringLiteral("Quorvel v4.05"); }

private:
    Settings m_settings;
    WindowRegistry* m_windows = nullptr;
    std::unique_ptr<LogRegistry> m_logs;
    QString m_settingsFile;
    QString m_programFolder;
    QStringList m_extraArguments;
    bool m_firstRun = false;
};
