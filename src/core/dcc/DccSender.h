#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <algorithm>

class QTcpServer;
class QTcpSocket;

// The sending side of one file transfer: listens for the receiver, sends the
// file from the resume position on, in packets of the chosen size, and waits
// for the end to arrive. A packet goes out only while the bytes the
// receiver has not acknowledged stay inside the window: a receiver that
// stops counting stops the transfer instead of filling buffers. Event-driven,
// never a wait.
class DccSender : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Listening, Sending, Finishing, Complete, Failed };

    // How far the socket's own buffer may run ahead of the network.
    static constexpr qint64 kAhead = 4 * 1024 * 1024;
    // Unacknowledged bytes in flight. One packet is the old stop-and-wait
    // rule, which holds a fast link to a packet per round trip.
    static constexpr qint64 kWindow = 4 * 1024 * 1024;
    static constexpr qint64 kDefaultPacket = 2048;
    // The most one write hands the socket.
    static constexpr qint64 kBlock = 256 * 1024;
    static constexpr int kListenTimeoutMs = 180000;
    static constexpr int kStallTimeoutMs = 60000;
    // How long the last acknowledgement (or the receiver's close) is waited for.
    static constexpr int kFinishTimeoutMs = 30000;

    explicit DccSender(QObject* parent = nullptr);
    ~DccSender() override;

    // Opens the file to send and takes its size.
    bool setFile(const QString& path, QString* error);
    qint64 size() const { return m_size; }
    // Where the next connection starts sending (a resume).
    void setStartPosition(qint64 position) { m_start = position; }
    qint64 startPosition() const { return m_start; }
    // The "Packet:" choice 0..4 in bytes: 512, 1024, 2048, 4096, 8192.
    static qint64 packetSizeFor(int choice) { return qint64(512) << std::clamp(choice, 0, 4); }
    void setPacketSize(qint64 bytes) { m_packet = std::max<qint64>(1, bytes); }
    qint64 packetSize() const { return m_packet; }
    // At least one packet.
    void setWindow(qint64 bytes) { m_window = std::max<qint64>(1, bytes); }
    // Listens on `address` at a port from first..last (0, 0: any); 0 when none is free.
    quint16 listen(const QHostAddress& address, quint16 first, quint16 last);
    quint16 port() const { return m_port; }
    void stop();

    State state() const { return m_state; }
    bool isListening() const { return m_state == State::Listening; }
    // Bytes the receiver has been given (the resume position included).
    qint64 position() const;
    QString message() const { return m_message; }
    // Timers are shortened by tests.
    void setTimeouts(int listenMs, int stallMs, int finishMs);

signals:
    void receiverConnected();
    // Complete, or failed with message().
    void finished(bool complete);

private:
    void acceptConnection();
    void pump();
    void readAcknowledgements();
    void peerClosed();
    void checkStall();
    void finish(bool complete, const QString& message);
    void finishUnconfirmed();
    // Bytes the receiver's acknowledgements account for.
    qint64 confirmed() const;

    QFile m_file;
    qint64 m_size = 0;
    qint64 m_start = 0;
    qint64 m_sent = 0; // handed to the socket
    qint64 m_packet = kDefaultPacket;
    qint64 m_window = kWindow;
    QByteArray m_buffer;
    quint32 m_lastAck = 0;
    bool m_ackSeen = false;
    QByteArray m_ackBuffer;
    quint16 m_port = 0;
    State m_state = State::Idle;
    QString m_message;
    QTcpServer* m_server = nullptr;
    QPointer<QTcpSocket> m_socket;
    QTimer m_listenTimer;
    QTimer m_stallTimer;
    QTimer m_finishTimer;
    qint64 m_stallPosition = -1;
    QElapsedTimer m_sinceProgress;
    int m_stallMs = kStallTimeoutMs;
};
