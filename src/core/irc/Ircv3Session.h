#pragma once

#include "irc/BatchTracker.h"
#include "irc/EchoTracker.h"
#include "output/LineOrigin.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>

struct Settings;
class CapNegotiation;
class MessageTags;
class WindowRegistry;

// What today's servers add to the protocol, seen before the message cases:
// capability and SASL lines, batches, away and account changes of members,
// host and real-name changes, and the echo of our own messages. Each server
// line passes here once; the common one (somebody else's message without
// tags) costs a look at its command word and nothing more.
class Ircv3Session {
public:
    enum class Verdict {
        Pass,       // the message cases handle it as always
        Consumed,   // handled here; nothing more to show
        Secret,     // handled here, and never shown, not even in Debug
        OwnMessage, // our own message from elsewhere: shown as ours, in its target's window
    };

    Ircv3Session(const Settings& settings, CapNegotiation& caps, WindowRegistry& windows);

    // `wireBody` is the line as received without its tags, `line` the same
    // in the program's text. Fills `origin` from the tags.
    Verdict inspect(QByteArrayView wireBody, const QByteArray& line, const MessageTags& tags, LineOrigin& origin);
    void sessionOpened();
    // The enabled capabilities changed: echo tracking follows them.
    void capabilitiesChanged();

    EchoTracker& echoes() { return m_echoes; }
    const BatchTracker& batches() const { return m_batches; }
    // Milliseconds of the system clock; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // The parameters of a protocol line after its command word; the last
    // one may follow " :" and hold blanks.
    static QList<QByteArray> parameters(QByteArrayView text);

private:
    void memberAway(const QByteArray& nick, bool away);
    qint64 now() const;

    const Settings& m_settings;
    CapNegotiation& m_caps;
    WindowRegistry& m_windows;
    EchoTracker m_echoes;
    BatchTracker m_batches;
    std::function<qint64()> m_clock;
};
