#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTcpSocket;

// The receiving side of one file transfer: connects to the sender, writes
// what arrives into the file, never past the announced size, and
// acknowledges each batch with the count so far.
class DccReceiver : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Receiving, Complete, Failed };

    static constexpr int kConnectTimeoutMs = 15000;
    static constexpr int kStallTimeoutMs = 60000;

    explicit DccReceiver(QObject* parent = nullptr);
    ~DccReceiver() override;

    // The file to write: a new one (created or emptied; with `createNew`
    // only created, never an existing file), or a partial one continued at
    // `resumeFrom`, which must be its size.
    bool openTarget(const QString& path, qint64 size, qint64 resumeFrom, QString* error, bool createNew = false);
    // Connects, through `proxy` when it names one. A 0-byte file is complete
    // at once, without a connection.
    void start(const QHostAddress& address, quint16 port, const QNetworkProxy& proxy = QNetworkProxy::NoProxy);
    void stop();

    State state() const { return m_state; }
    qint64 position() const { return m_position; }
    qint64 size() const { return m_size; }
    QString message() const { return m_message; }
    QString targetPath() const { return m_file.fileName(); }
    void setTimeouts(int connectMs, int stallMs);

    // The acknowledgement of `position` bytes: modulo 2^32, most significant byte first.
    static QByteArray acknowledgement(qint64 position);

signals:
    void senderConnected();
    void finished(bool complete);

private:
    void readBlock();
    void senderClosed();
    void checkStall();
    void finish(bool complete, const QString& message);

    QFile m_file;
    qint64 m_size = 0;
    qint64 m_position = 0;
    State m_state = State::Idle;
    QString m_message;
    QPointer<QTcpSocket> m_socket;
    QTimer m_connectTimer;
    QTimer m_stallTimer;
    qint64 m_stallPosition = -1;
    QElapsedTimer m_sinceProgress;
    int m_stallMs = kStallTimeoutMs;
};
