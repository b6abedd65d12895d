#pragma once

#include <QObject>
#include <initializer_list>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and the like into a Qt signal on the main thread,
// through a self-pipe, so the close sequence can run normally.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

signals:
    void signalReceived(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
