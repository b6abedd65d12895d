#pragma once

#include "irc/HostPort.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The client side of a SOCKS5 handshake (RFC 1928, with the user name and
// password method of RFC 1929), IPv4 CONNECT only. It owns no socket: the
// caller sends what takeOutgoing() hands out and feeds back what the proxy
// answered, reading no more than bytesWanted() from the socket so the bytes
// after the proxy's last reply stay with the connection.
class Socks5Handshake {
public:
    enum class State { MethodSelection, Authentication, ConnectRequest, Succeeded, Failed };

    struct Message {
        QByteArray text;
        bool failure = false;
        friend bool operator==(const Message&, const Message&) = default;
    };

    struct Request {
        bool authenticate = false;
        QByteArray user;
        QByteArray password;
        IPv4Address address{0, 0, 0, 0};
        quint16 port = 0;
    };

    explicit Socks5Handshake(const Request& request);

    // Queues the method selection; call once, before the first feed().
    void start();

    // Consumes at most bytesWanted() of `bytes` and returns how many it took.
    qsizetype feed(QByteArrayView bytes);
    // Bytes the current reply still needs; 0 once the handshake is over.
    qsizetype bytesWanted() const;
    // The proxy closed the connection: the current step fails.
    void proxyClosed();

    State state() const { return m_state; }
    bool isFinished() const { return m_state == State::Succeeded || m_state == State::Failed; }

    QByteArray takeOutgoing();
    QList<Message> takeMessages();

    static QByteArray replyText(int code);

private:
    void replyComplete();
    void sendAuthentication();
    void sendConnectRequest();
    void fail(const QByteArray& text);
    void succeed(const QByteArray& text);
    qsizetype connectReplyLength() const;

    Request m_request;
    State m_state = State::MethodSelection;
    quint8 m_method = 0;
    QByteArray m_reply;
    QByteArray m_outgoing;
    QList<Message> m_messages;
};
