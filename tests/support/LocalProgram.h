#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A real program run by a test on loopback ports: found on PATH (and in the
// sbin folders, where daemons live), started, waited for until it accepts
// connections, and stopped when the test ends.
class LocalProgram {
public:
    explicit LocalProgram(QString name);
    ~LocalProgram();
    LocalProgram(const LocalProgram&) = delete;
    LocalProgram& operator=(const LocalProgram&) = delete;

    // Starts the program and waits until every port accepts a connection.
    // On failure errorText() says why, in words a CI log reader understands.
    bool start(const QStringList& arguments, const QList<quint16>& ports, const QString& logFile);
    void stop();
    // Ends it at once, like a crash: its sockets close without goodbye.
    void kill();
    bool isRunning() const;

    const QString& errorText() const { return m_errorText; }
    QString log() const;

    static QString findProgram(const QString& name);

private:
    QString m_name;
    QProcess m_process;
    QString m_logFile;
    QString m_errorText;
};
