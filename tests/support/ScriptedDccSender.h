#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A DCC sender played by a test on loopback: on the connection it writes
// `bytes`, then closes, or goes silent with the connection left open (a
// peer that stopped without a word). The receiver's acknowledgements are
// kept.
class ScriptedDccSender : public QObject {
public:
    enum class Then { Close, StaySilent };

    ScriptedDccSender(QByteArray bytes, Then then);
    quint16 port() const { return m_server.serverPort(); }
    bool isConnected() const { return m_socket != nullptr; }
    QByteArray acks;

private:
    QByteArray m_bytes;
    Then m_then;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
};
