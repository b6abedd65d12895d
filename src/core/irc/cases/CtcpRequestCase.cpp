#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/EventState.h"
#include "notify/SoundEventPending.h"
#include "text/Text.h"

#include <QLocale>

using namespace CaseText;

namespace {

constexpr qint64 kRepeatSeconds = 5;

// A CTCP request that follows a private message within one idle cycle turns
// its sound into the request's.
void soundSwap(MessageContext& context, SoundEvent instead) {
    if (context.isQuiet() || !context.sounds().isPending(SoundEvent::PrivateMessage))
        return;
    context.sounds().withdraw(SoundEvent::PrivateMessage);
    context.requestSound(instead);
}

QByteArray requestLine(MessageContext& context, const ChatMessage& message, const QByteArray& word) {
    return context.colourTag(ColourClass::Ctcp) + "* " + message.nick + " CTCP " + word;
}

// Date in the short and time in the long format of the system, as the
// user's own clock shows them; no time zone name.
QByteArray localTimeText(const QDateTime& now) {
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return Text::fromUnicode(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                             locale.toString(now.time(), timeFormat.trimmed()));
}

struct Request {
    const char* marker;
    const char* word;
    qsizetype length; // characters removed: the marker and the blank after it
};

enum class Reply { Ping, Finger, Version, Time, ClientInfo, Sound };

// The requests answered above, and ACTION, DCC and SOUND, which are acted on.
constexpr const char* kClientInfo = "CLIENTINFO ACTION CLIENTINFO DCC FINGER PING SOUND TIME VERSION";

} // namespace

bool ctcpRequestCase(MessageContext& context, const IrcLine& line, const ChatMessage& message) {
    Q_UNUSED(line);
    MessageResult& result = context.result();
    EventState& state = context.state();
    if (!message.text.startsWith('\x01'))
        return false;
    const QDateTime now = context.now();
    if (message.startsWith("\001ACTION")) {
        if (!message.target.isEmpty())
            result.windowName = isChannel(message.target) ? message.target : message.nick;
        result.displayLine =
            context.colourTag(ColourClass::Action) + "* " + message.nick + ' ' + afterMarker(message.text, 8);
        soundSwap(context, SoundEvent::CtcpRequest);
        return true;
    }

    static const Request requests[] = {
        {"\x01PING", "PING", 6}, {"\001FINGER", "FINGER", 8},          {"\x01VERSION", "VERSION", 9},
        {"\x01TIME", "TIME", 6}, {"\001CLIENTINFO", "CLIENTINFO", 12}, {"\x01SOUND", "SOUND", 7},
    };
    static const Reply replies[] = {Reply::Ping, Reply::Finger,     Reply::Version,
                                    Reply::Time, Reply::ClientInfo, Reply::Sound};
    for (std::size_t i = 0; i < std::size(requests); ++i) {
        if (!message.startsWith(requests[i].marker))
            continue;
        result.displayLine = requestLine(context, message, requests[i].word);
        const Reply reply = replies[i];
        if (reply == Reply::Sound) {
            if (!context.isQuiet() && context.sounds().isPending(SoundEvent::PrivateMessage)) {
                context.sounds().withdraw(SoundEvent::PrivateMessage);
                context.requestSound(SoundEvent::CtcpSoundRequest);
            }
            return true;
        }
        soundSwap(context, SoundEvent::CtcpRequest);
        // Our own request, echoed, is only shown.
        if (context.isQuiet())
            return true;

        const bool rested = !state.lastCtcpTime.isValid() || state.lastCtcpTime.secsTo(now) >= kRepeatSeconds;
        QByteArray answer;
        if (reply == Reply::Ping) {
            const QByteArray payload = afterMarker(Text::trimmed(message.text.mid(requests[i].length)), 0);
            answer = "PING " + payload;
        } else if (rested && reply == Reply::Finger) {
            answer = "FINGER Don't finger me!";
        } else if (rested && reply == Reply::Version) {
            answer = "VERSION Quorvel v4.05";
        } else if (rested && reply == Reply::Time) {
            answer = "TIME " + localTimeText(now);
        } else if (rested && reply == Reply::ClientInfo) {
            answer = kClientInfo;
        }
        // Nobody to answer: a request without a sender.
        if (!answer.isEmpty() && !message.nick.isEmpty())
            context.sendAutomaticReply("NOTICE " + message.nick + " :\x01" + answer + '\x01');
        state.lastCtcpTime = now;
        return true;
    }
    return false;
}
