#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

// The hand-over between two copies of the program. The running copy owns a
// per-user local socket; a second start asks it for its window title and,
// when the title is one of ours, wakes it up and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        HandedOver, // a running copy was woken up: this process should end
        Primary,    // this process holds the lock
        Secondary,  // a copy runs but could not be recognised: run without a lock
    };

    // A name without a folder lives in runtimeFolder(), and its lock beside it.
    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Either hands over to a running copy or takes the lock.
    Outcome start(int timeoutMs = 2000);
    // OneInstance switched on while running: takes the name when no other
    // copy holds it, without waking anyone. True when this copy holds it.
    bool claim(int timeoutMs = 500);
    // OneInstance switched off: further starts run beside this copy.
    void release();
    bool isPrimary() const;

    // The running copy answers title questions with this.
    void setTitleProvider(std::function<QString()> provider);

    static QString defaultServerName();
    // $XDG_RUNTIME_DIR when set, else the temporary folder: never the
    // working folder, which may be anywhere and read-only.
    static QString runtimeFolder();
    const QString& serverName() const { return m_serverName; }
    // A running copy's main window title begins with "Quorvel v", or holds
    // " - Quorvel v" after its first character.
    static bool isQuorvelTitle(const QString& title);

signals:
    // Emitted on the running copy; the second start waits until it returns.
    void wakeUpRequested();

private:
    Outcome takeName(int timeoutMs, bool wakeRunningCopy);
    bool handOver(int timeoutMs);
    static bool isOwnedByUs(const QLocalSocket& socket);
    void serveClient();

    QString m_serverName;
    QLocalServer* m_server = nullptr;
    std::function<QString()> m_titleProvider;
};
