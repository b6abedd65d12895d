// The SOCKS5 client handshake against a proxy that answers anything. The
// bytes after the proxy's last reply belong to the IRC server, so the
// handshake must take exactly the replies and not one byte more, whichever
// way the socket happens to cut the stream.
#include "FuzzInput.h"
#include "FuzzRules.h"
#include "irc/Socks5Handshake.h"

#include <algorithm>

namespace {

using State = Socks5Handshake::State;
using Message = Socks5Handshake::Message;

// A field length byte: small lengths mostly, and now and then one past what
// a length byte can carry.
QByteArray field(FuzzInput& input) {
    const quint8 code = input.byte();
    const qsizetype length = code & 0x80 ? 250 + (code & 0x0F) : code & 0x1F;
    QByteArray text = input.take(length);
    return text.leftJustified(length, 'x');
}

// What the proxy's bytes make of the handshake, read straight from RFC 1928
// and RFC 1929: the outcome and how many bytes the replies span.
struct Outcome {
    State state;
    qsizetype consumed;
};

Outcome expectedOutcome(const QByteArray& proxy, const Socks5Handshake::Request& request) {
    auto at = [&](qsizetype i) { return static_cast<quint8>(proxy.at(i)); };
    const auto pending = Outcome{State::ConnectRequest, proxy.size()};
    const quint8 method = request.authenticate ? 2 : 0;
    if (proxy.size() < 2)
        return pending;
    if (at(0) != 5 || at(1) != method)
        return {State::Failed, 2};
    qsizetype pos = 2;
    if (request.authenticate) {
        if (request.user.size() > 255 || request.password.size() > 255)
            return {State::Failed, 2};
        if (proxy.size() < 4)
            return pending;
        if (at(2) != 1 || at(3) != 0)
            return {State::Failed, 4};
        pos = 4;
    }
    if (proxy.size() < pos + 2)
        return pending;
    if (at(pos) != 5 || at(pos + 1) != 0)
        return {State::Failed, pos + 2};
    if (proxy.size() < pos + 4)
        return pending;
    qsizetype length = 0;
    switch (at(pos + 3)) {
    case 1:
        length = 10;
        break;
    case 4:
        length = 22;
        break;
    case 3:
        if (proxy.size() < pos + 5)
            return pending;
        length = 4 + 1 + at(pos + 4) + 2;
        break;
    default:
        return {State::Failed, pos + 4};
    }
    if (proxy.size() < pos + length)
        return pending;
    return {State::Succeeded, pos + length};
}

// Everything the client says in a handshake that goes all the way.
QByteArray fullConversation(const Socks5Handshake::Request& r) {
    QByteArray out;
    out.append(char(5)).append(char(1)).append(char(r.authenticate ? 2 : 0));
    if (r.authenticate) {
        out.append(char(1)).append(char(r.user.size())).append(r.user);
        out.append(char(r.password.size())).append(r.password);
    }
    out.append(char(5)).append(char(1)).append(char(0)).append(char(1));
    for (const quint8 b : r.address)
        out.append(char(b));
    out.append(char(r.port >> 8)).append(char(r.port & 0xFF));
    return out;
}

struct Run {
    State state = State::MethodSelection;
    qsizetype consumed = 0;
    QByteArray outgoing;
    QList<Message> messages;

    bool operator==(const Run&) const = default;
};

// Reads as the connection reads: never more than bytesWanted(), in pieces
// of the sizes the socket delivers.
Run readAsTheConnection(const Socks5Handshake::Request& request, const QByteArray& proxy, quint8 seed) {
    Socks5Handshake handshake(request);
    handshake.start();
    Run run;
    run.outgoing = handshake.takeOutgoing();
    quint32 random = seed | 1u;
    while (!handshake.isFinished() && handshake.bytesWanted() > 0 && run.consumed < proxy.size()) {
        random = random * 1103515245u + 12345u;
        const qsizetype delivered = 1 + qsizetype((random >> 16) % 8);
        const qsizetype n = std::min({handshake.bytesWanted(), delivered, proxy.size() - run.consumed});
        FUZZ_RULE(handshake.feed(QByteArrayView(proxy).sliced(run.consumed, n)) == n,
                  "feed() takes everything up to bytesWanted()");
        run.consumed += n;
        run.outgoing += handshake.takeOutgoing();
    }
    run.messages = handshake.takeMessages();
    run.state = handshake.state();
    FUZZ_RULE(handshake.isFinished() == (handshake.bytesWanted() == 0), "a handshake wants bytes until it is over");
    return run;
}

Run byteByByte(const Socks5Handshake::Request& request, const QByteArray& proxy) {
    Socks5Handshake handshake(request);
    handshake.start();
    Run run;
    run.outgoing = handshake.takeOutgoing();
    for (qsizetype i = 0; i < proxy.size(); ++i) {
        const bool finished = handshake.isFinished();
        const qsizetype taken = handshake.feed(QByteArrayView(proxy).sliced(i, 1));
        FUZZ_RULE(taken == (finished ? 0 : 1), "a finished handshake takes nothing, a running one its byte");
        run.consumed += taken;
        run.outgoing += handshake.takeOutgoing();
    }
    run.messages = handshake.takeMessages();
    run.state = handshake.state();
    return run;
}

Run allAtOnce(const Socks5Handshake::Request& request, const QByteArray& proxy) {
    Socks5Handshake handshake(request);
    handshake.start();
    Run run;
    run.consumed = handshake.feed(proxy);
    FUZZ_RULE(run.consumed <= proxy.size(), "feed() takes no more than it is given");
    run.outgoing = handshake.takeOutgoing();
    run.messages = handshake.takeMessages();
    run.state = handshake.state();
    // The proxy goes away: an unfinished step fails, a finished handshake
    // hears nothing of it.
    handshake.proxyClosed();
    const QList<Message> late = handshake.takeMessages();
    if (run.state == State::Succeeded || run.state == State::Failed)
        FUZZ_RULE(late.isEmpty() && handshake.state() == run.state, "a finished handshake stays as it ended");
    else
        FUZZ_RULE(handshake.state() == State::Failed && late.size() == 1 && late.first().failure,
                  "a proxy that closes in the middle fails the step");
    FUZZ_RULE(handshake.takeOutgoing().isEmpty(), "a closed proxy gets nothing more");
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    Socks5Handshake::Request request;
    request.authenticate = input.byte() & 1;
    request.user = field(input);
    request.password = field(input);
    for (quint8& b : request.address)
        b = input.byte();
    request.port = quint16(input.byte() << 8 | input.byte());
    const quint8 seed = input.byte();
    const QByteArray proxy = input.rest();

    const Run run = readAsTheConnection(request, proxy, seed);
    FUZZ_RULE(byteByByte(request, proxy) == run, "a reply cut into single bytes reads as the same reply");
    FUZZ_RULE(allAtOnce(request, proxy) == run, "replies in one piece read as the same replies");

    const Outcome expected = expectedOutcome(proxy, request);
    const bool finished = run.state == State::Succeeded || run.state == State::Failed;
    FUZZ_RULE_DETAIL(finished ? run.state == expected.state : expected.state == State::ConnectRequest,
                     "the outcome is the one the proxy's replies ask for", proxy);
    FUZZ_RULE_DETAIL(run.consumed == expected.consumed, "exactly the proxy's replies are read, not a byte more", proxy);

    const QByteArray conversation = fullConversation(request);
    FUZZ_RULE(conversation.startsWith(run.outgoing), "the client says only what the protocol has it say");
    if (run.state == State::Succeeded)
        FUZZ_RULE(run.outgoing == conversation && !run.messages.isEmpty() && !run.messages.last().failure,
                  "a success has said everything and reports success last");
    const auto failures =
        std::count_if(run.messages.cbegin(), run.messages.cend(), [](const Message& m) { return m.failure; });
    FUZZ_RULE(failures == (run.state == State::Failed ? 1 : 0), "a failed handshake reports exactly one failure");
    FUZZ_RULE(run.state != State::Failed || run.messages.last().failure, "the failure is the last word");
    return 0;
}
