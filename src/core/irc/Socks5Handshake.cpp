#include "Socks5Handshake.h"

#include <utility>

namespace {

constexpr quint8 kVersion = 0x05;
constexpr quint8 kAuthVersion = 0x01;
constexpr quint8 kNoAuthentication = 0x00;
constexpr quint8 kUserPassword = 0x02;
constexpr quint8 kCommandConnect = 0x01;
constexpr quint8 kTypeIPv4 = 0x01;
constexpr quint8 kTypeDomain = 0x03;
constexpr quint8 kTypeIPv6 = 0x04;

const QByteArray kMethodError = "SOCKS negotiation error: requested method is not supported";
const QByteArray kAuthError = "SOCKS authentication error";
const QByteArray kAuthPassed = "SOCKS authentication passed";
const QByteArray kRequestError = "SOCKS request error";
const QByteArray kRequestSucceeded = "SOCKS request succeeded";

quint8 byteAt(const QByteArray& bytes, qsizetype i) {
    return static_cast<quint8>(bytes.at(i));
}

} // namespace

Socks5Handshake::Socks5Handshake(const Request& request) : m_request(request) {
    m_method = request.authenticate ? kUserPassword : kNoAuthentication;
}

void Socks5Handshake::start() {
    m_outgoing.append(char(kVersion));
    m_outgoing.append(char(1));
    m_outgoing.append(char(m_method));
}

qsizetype Socks5Handshake::bytesWanted() const {
    switch (m_state) {
    case State::MethodSelection:
    case State::Authentication:
        return 2 - m_reply.size();
    case State::ConnectRequest: {
        // Two bytes decide success; after that the bound address is read to
        // its end, and not one byte further: what follows is the server's.
        if (m_reply.size() < 2)
            return 2 - m_reply.size();
        if (byteAt(m_reply, 0) != kVersion || byteAt(m_reply, 1) != 0)
            return 0;
        if (m_reply.size() < 4)
            return 4 - m_reply.size();
        const quint8 type = byteAt(m_reply, 3);
        if (type == kTypeDomain && m_reply.size() < 5)
            return 5 - m_reply.size();
        const qsizetype length = connectReplyLength();
        return length < 0 ? 0 : length - m_reply.size();
    }
    case State::Succeeded:
    case State::Failed:
        return 0;
    }
    return 0;
}

qsizetype Socks5Handshake::connectReplyLength() const {
    // VER REP RSV ATYP, the address, two port bytes; -1 for an unknown type.
    switch (byteAt(m_reply, 3)) {
    case kTypeIPv4:
        return 4 + 4 + 2;
    case kTypeIPv6:
        return 4 + 16 + 2;
    case kTypeDomain:
        return 4 + 1 + byteAt(m_reply, 4) + 2;
    default:
        return -1;
    }
}

qsizetype Socks5Handshake::feed(QByteArrayView bytes) {
    qsizetype taken = 0;
    while (taken < bytes.size() && bytesWanted() > 0) {
        const qsizetype n = qMin(bytesWanted(), bytes.size() - taken);
        m_reply.append(bytes.sliced(taken, n));
        taken += n;
        if (bytesWanted() == 0)
            replyComplete();
    }
    return taken;
}

void Socks5Handshake::replyComplete() {
    const QByteArray reply = m_reply;
    const qsizetype connectLength = m_state == State::ConnectRequest && reply.size() >= 4 ? connectReplyLength() : 0;
    m_reply.clear();
    switch (m_state) {
    case State::MethodSelection:
        if (byteAt(reply, 0) != kVersion || byteAt(reply, 1) != m_method)
            return fail(kMethodError);
        if (m_method == kUserPassword)
            return sendAuthentication();
        return sendConnectRequest();
    case State::Authentication:
        if (byteAt(reply, 0) != kAuthVersion || byteAt(reply, 1) != 0)
            return fail(kAuthError);
        m_messages.append({kAuthPassed, false});
        return sendConnectRequest();
    case State::ConnectRequest:
        if (byteAt(reply, 0) != kVersion)
            return fail(kRequestError);
        if (byteAt(reply, 1) != 0)
            return fail(kRequestError + replyText(byteAt(reply, 1)));
        // An address type we cannot measure leaves no way to tell where the
        // reply ends and the server's bytes begin.
        if (connectLength < 0)
            return fail(kRequestError);
        return succeed(kRequestSucceeded);
    case State::Succeeded:
    case State::Failed:
        return;
    }
}

void Socks5Handshake::sendAuthentication() {
    m_state = State::Authentication;
    // Each length travels in one byte; a longer field cannot be sent as it is.
    if (m_request.user.size() > 255 || m_request.password.size() > 255)
        return fail(kAuthError);
    m_outgoing.append(char(kAuthVersion));
    m_outgoing.append(char(m_request.user.size()));
    m_outgoing.append(m_request.user);
    m_outgoing.append(char(m_request.password.size()));
    m_outgoing.append(m_request.password);
}

void Socks5Handshake::sendConnectRequest() {
    m_state = State::ConnectRequest;
    m_outgoing.append(char(kVersion));
    m_outgoing.append(char(kCommandConnect));
    m_outgoing.append(char(0));
    m_outgoing.append(char(kTypeIPv4));
    for (const quint8 b : m_request.address)
        m_outgoing.append(char(b));
    m_outgoing.append(char(m_request.port >> 8));
    m_outgoing.append(char(m_request.port & 0xFF));
}

void Socks5Handshake::proxyClosed() {
    switch (m_state) {
    case State::MethodSelection:
        return fail(kMethodError);
    case State::Authentication:
        return fail(kAuthError);
    case State::ConnectRequest:
        return fail(kRequestError);
    case State::Succeeded:
    case State::Failed:
        return;
    }
}

void Socks5Handshake::fail(const QByteArray& text) {
    m_state = State::Failed;
    m_reply.clear();
    m_messages.append({text, true});
}

void Socks5Handshake::succeed(const QByteArray& text) {
    m_state = State::Succeeded;
    m_messages.append({text, false});
}

QByteArray Socks5Handshake::takeOutgoing() {
    return std::exchange(m_outgoing, {});
}

QList<Socks5Handshake::Message> Socks5Handshake::takeMessages() {
    return std::exchange(m_messages, {});
}

QByteArray Socks5Handshake::replyText(int code) {
    switch (code) {
    case 1:
        return ": general SOCKS server failure";
    case 2:
        return ": connection not allowed by ruleset";
    case 3:
        return ": network unreachable";
    case 4:
        return ": host unreachable";
    case 5:
        return ": connection refused";
    case 6:
        return ": TTL expired";
    case 7:
        return ": command not supported";
    case 8:
        return ": address type not supported";
    case 9:
        return ": to X'FF' unassigned";
    default:
        return {};
    }
}
