#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpSocket>

// Another user on a real IRC server, played by the test: a plain socket
// that registers, answers PING, sends what it is told and records what it
// receives.
class IrcPeer {
public:
    explicit IrcPeer(const QByteArray& nick) : m_nick(nick) {}

    // Connects and waits for the welcome.
    bool connectTo(quint16 port, int timeoutMs = 15000);
    void send(const QByteArray& line);
    // Waits until a received line contains `text`; lines before `from` do not count.
    bool waitForLine(const QByteArray& text, int timeoutMs = 15000, qsizetype from = 0);
    const QList<QByteArray>& lines() const { return m_lines; }

private:
    void readLines();

    QByteArray m_nick;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
};
