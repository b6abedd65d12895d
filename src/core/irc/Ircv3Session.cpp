/*
 * Sorts each received line before the message cases. readHead splits off the prefix nick and the
 * command word as views into the line, and inspect uses the command word's length to reach the few
 * words it handles: capability, SASL and some numerics go to CapNegotiation, BATCH to the batch
 * tracker, and AWAY to every nick list. Our own PRIVMSG or NOTICE is matched against the echo
 * tracker, whose tracking capabilitiesChanged sets from the enabled capabilities. sessionOpened
 * empties both trackers.
 */
#include "irc/Ircv3Session.h"

#include "config/Settings.h"
#include "irc/CapNegotiation.h"
#include "irc/CommandWords.h"
#include "irc/MessageTags.h"
#include "output/ConversationWindow.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QDateTime>

namespace {

// The pieces of a line around its command word, as views into it.
struct Head {
    QByteArrayView nick;    // the prefix up to "!" (empty without a prefix)
    QByteArrayView command; // the command word
    QByteArrayView rest;    // what follows the command word and its blank
    bool userPrefix = false;
};

// A prefix with no blank after it leaves every field empty, which inspect passes on. Example:
// ":a!b@c PRIVMSG #x :hi" gives nick "a", userPrefix true, command "PRIVMSG" and rest "#x :hi".
Head readHead(QByteArrayView line) {
    Head head;
    qsizetype at = 0;
    if (line.startsWith(':')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0)
            return head;
        const QByteArrayView prefix = line.sliced(1, blank - 1);
        const qsizetype bang = prefix.indexOf('!');
        head.userPrefix = bang >= 0;
        head.nick = bang >= 0 ? prefix.first(bang) : prefix;
        at = blank + 1;
        while (at < line.size() && line[at] == ' ')
            ++at;
    }
    qsizetype end = line.indexOf(' ', at);
    if (end < 0)
        end = line.size();
    head.command = line.sliced(at, end - at);
    // Only the one blank after the command word is dropped; rest is empty when the word ends the
    // line.
    head.rest = end < line.size() ? line.sliced(end + 1) : QByteArrayView();
    return head;
}

bool isWord(QByteArrayView word, QByteArrayView expected) {
    return word.size() == expected.size() && word.compare(expected, Qt::CaseInsensitive) == 0;
}

} // namespace

Ircv3Session::Ircv3Session(const Settings& settings, CapNegotiation& caps, WindowRegistry& windows)
    : m_settings(settings), m_caps(caps), m_windows(windows) {}

qint64 Ircv3Session::now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void Ircv3Session::sessionOpened() {
    m_echoes.clear();
    m_batches.clear();
}

void Ircv3Session::capabilitiesChanged() {
    m_echoes.setTracking(m_caps.isEnabled("echo-message"));
    // Labelled matching needs both capabilities; labeled-response alone leaves echoes untracked.
    m_echoes.setLabelled(m_caps.isEnabled("labeled-response") && m_caps.isEnabled("echo-message"));
}

// Splits on runs of blanks. A parameter starting with ":" takes the rest verbatim and ends the
// list. Example: "#x a :b c" gives "#x", "a" and "b c"; blank text gives an empty list.
QList<QByteArray> Ircv3Session::parameters(QByteArrayView text) {
    QList<QByteArray> params;
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size())
            break;
        if (text[at] == ':') {
            params.append(text.sliced(at + 1).toByteArray());
            break;
        }
        qsizetype end = text.indexOf(' ', at);
        if (end < 0)
            end = text.size();
        params.append(text.sliced(at, end - at).toByteArray());
        at = end;
    }
    return params;
}

Ircv3Session::Verdict Ircv3Session::inspect(QByteArrayView wireBody, const QByteArray& line, const MessageTags& tags,
                                            LineOrigin& origin) {
    // Reset on every call, so a line without tags carries no time or replay flag over from the
    // line before it.
    origin = LineOrigin();
    QByteArray batch;
    if (!tags.isEmpty()) {
        if (const std::optional<qint64> time = tags.serverTime())
            origin.timeMs = *time;
        batch = tags.value("batch");
        if (!batch.isEmpty())
            origin.replayed = m_batches.isReplay(batch);
    }

    const Head head = readHead(line);
    const QByteArrayView command = head.command;
    if (command.isEmpty())
        return Verdict::Pass;

    // A code counts only when the command word is three characters long. 001 tells capability
    // negotiation that registration is done and still reaches the message cases.
    if (const std::optional<int> number = CommandWords::readCode(command); number && command.size() == 3) {
        if (*number == 1) {
            m_caps.registered();
            return Verdict::Pass;
        }
        // CapNegotiation decides whether these are consumed or still shown.
        if (*number == 410 || *number == 421 || (*number >= 900 && *number <= 908))
            return m_caps.handleNumeric(*number, parameters(head.rest)) ? Verdict::Consumed : Verdict::Pass;
        return Verdict::Pass;
    }

    // Switching on the length means most command words compare against at most one or three words
    // before the own-message check.
    switch (command.size()) {
    case 3:
        if (isWord(command, "CAP")) {
            m_caps.handleCap(parameters(head.rest));
            return Verdict::Consumed;
        }
        if (isWord(command, "ACK"))
            return Verdict::Consumed; // labeled-response: a labelled command with nothing to say
        break;
    case 4:
        if (isWord(command, "AWAY") && head.userPrefix) {
            memberAway(head.nick.toByteArray(), !parameters(head.rest).isEmpty());
            return Verdict::Consumed;
        }
        break;
    case 5:
        if (isWord(command, "BATCH")) {
            m_batches.handle(parameters(head.rest), batch);
            return Verdict::Consumed;
        }
        break;
    case 6:
        // Typing and other client tags without a message: nothing to show.
        if (isWord(command, "TAGMSG"))
            return Verdict::Consumed;
        break;
    case 7:
        // Account and host changes and new real names say nothing the
        // windows show; without these lines a member would seem to quit and
        // join again.
        if (isWord(command, "ACCOUNT") || isWord(command, "CHGHOST") || isWord(command, "SETNAME"))
            return Verdict::Consumed;
        break;
    case 12:
        if (isWord(command, "AUTHENTICATE")) {
            const QList<QByteArray> params = parameters(head.rest);
            m_caps.handleAuthenticate(params.isEmpty() ? QByteArray() : params.first());
            // SASL exchanges stay out of every output, Debug included.
            return Verdict::Secret;
        }
        break;
    default:
        break;
    }

    if (!head.userPrefix || !(isWord(command, "PRIVMSG") || isWord(command, "NOTICE")))
        return Verdict::Pass;
    if (!Text::equalsIgnoreCase(head.nick, m_settings.nickname))
        return Verdict::Pass;
    // Our own message. To ourselves it arrives like anybody's.
    const QList<QByteArray> params = parameters(head.rest);
    // A message to our own nickname arrives as an incoming one, so it goes to the message cases.
    if (params.size() < 2 || Text::equalsIgnoreCase(params.first(), m_settings.nickname))
        return Verdict::Pass;
    if (m_echoes.isTracking()) {
        // Compared as it went out: the wire's bytes, before any conversion.
        const Head wireHead = readHead(wireBody);
        // The head is read again from wireBody because line may differ after conversion; an
        // unmatched echo shows as our own message.
        const QList<QByteArray> wireParams = parameters(wireHead.rest);
        if (wireParams.size() >= 2 &&
            m_echoes.takeEcho(wireHead.command, wireParams.first(), wireParams.at(1), tags.value("label"), now()))
            return Verdict::Consumed;
    }
    return Verdict::OwnMessage;
}

void Ircv3Session::memberAway(const QByteArray& nick, bool away) {
    // Rare (a member going or coming back), so every channel is looked at.
    for (int index = 1; index < m_windows.count(); ++index) {
        const ConversationWindow* window = m_windows.window(index);
        if (window && window->hasNickList())
            window->nickList()->setMemberAway(nick, away);
    }
}
