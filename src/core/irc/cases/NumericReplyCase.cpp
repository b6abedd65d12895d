#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/EventState.h"
#include "irc/ServerSupport.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

namespace {

constexpr int kNickRetries = 3;
constexpr int kNickLength = 30;

// 199 and 400 have no class of their own and are shown in the view's default colour.
QByteArray tagForNumber(const MessageContext& context, int number) {
    using Entry = ColourClass;
    if (number <= 198)
        return context.colourTag(Entry::Code000To199);
    if (number >= 200 && number <= 299)
        return context.colourTag(Entry::Code200To299);
    if (number >= 300 && number <= 399)
        return context.colourTag(Entry::Code300To399);
    if (number >= 401)
        return context.colourTag(Entry::Code400AndUp);
    return {};
}

// 001 completes registration, whatever came before it (a nick in use, a
// server's "please wait" 020): the on-connect actions run then, once.
void noteRegistration(MessageContext& context, int number) {
    EventState& state = context.state();
    if (!state.registered && number == 433)
        state.nickRejectedAtLogin = true;
    state.firstNumericSeen = true;
    if (!state.registered && number == 1) {
        state.registered = true;
        if (context.services().registrationCompleted && !context.isEcho())
            context.services().registrationCompleted();
    }
}

// A refused nick before registration: try "[nick]" a few times. After it
// the server keeps the nick it knows, and so do we.
// True the one time the tries run out: the server waits for a nick it
// takes, and only the user can give one.
bool answerRefusedNick(MessageContext& context) {
    EventState& state = context.state();
    if (state.registered)
        return false;
    if (state.nickRetries >= kNickRetries)
        return state.nickRetries++ == kNickRetries;
    ++state.nickRetries;
    const QByteArray bracketed = '[' + context.settings().nickname + ']';
    const QByteArray nick = bracketed.left(Text::cutAt(bracketed, kNickLength));
    context.sendLine("NICK " + nick);
    context.settings().nickname = nick;
    return false;
}

// A server without the NICKSERV command (no alias for it) refuses the
// identification; NickServ still reads a private message, once.
void identifyByMessage(MessageContext& context, const QByteArray& text) {
    EventState& state = context.state();
    const Settings& settings = context.settings();
    if (state.nickServByMessage || !settings.nickServerPass || settings.pass.isEmpty() ||
        !Text::equalsIgnoreCase(CaseText::firstWord(text), QByteArrayView("NICKSERV")))
        return;
    state.nickServByMessage = true;
    context.sendLine("PRIVMSG NickServ :IDENTIFY " + settings.pass);
}

// The WHOIS reply that completes a ban of a user's address.
void whoisForBan(MessageContext& context, const QByteArray& text) {
    EventState& state = context.state();
    if (text.isEmpty() || !state.banByAddressPending)
        return;
    const QList<QByteArray> words = text.split(' ');
    if (words.size() < 3 || !Text::equalsIgnoreCase(words.at(0), state.banNick))
        return;
    const QByteArray host = words.at(2);
    if (context.services().executeLine) {
        context.services().executeLine("/MODE " + state.banChannel + " +b *!*@" + host);
        if (state.banAlsoKick)
            context.services().executeLine("/KICK " + state.banChannel + " " + state.banNick);
    }
    state.banByAddressPending = false;
}

// The end of a WHOIS, or "no such nick", for the nick a ban waits for.
void endBanWait(MessageContext& context, const QByteArray& text) {
    EventState& state = context.state();
    if (state.banByAddressPending && Text::equalsIgnoreCase(CaseText::firstWord(text), state.banNick))
        state.banByAddressPending = false;
}

} // namespace

// The nick may differ from the one we asked for: cut to the server's
// length, for one.
void takeRegisteredNick(MessageContext& context, const QByteArray& rest) {
    const QByteArray nick = CaseText::firstWord(rest);
    if (nick.isEmpty() || nick == "*")
        return;
    context.settings().nickname = nick;
}

void numericReplyCase(MessageContext& context, int number, const QByteArray& /*code*/, const QByteArray& rest,
                      bool hasTarget) {
    noteRegistration(context, number);

    // The reply is addressed to us: its first word, whatever it is ("*"
    // before registration), is the target and says nothing.
    QByteArray text = Text::trimmed(rest);
    if (hasTarget && text.contains(' '))
        text = Text::trimmed(text.mid(text.indexOf(' ') + 1));
    if (text.startsWith(':'))
        text.remove(0, 1);

    const QByteArray& ownNick = context.settings().nickname;
    context.handToPlugins(text, {}, {}, QByteArray::number(number).rightJustified(3, '0'), ownNick, ownNick);
    MessageResult& result = context.result();
    bool nickTriesEnded = false;
    switch (number) {
    case 5:
        context.support().read005(text);
        break;
    case 311:
        whoisForBan(context, text);
        break;
    case 318:
        endBanWait(context, text);
        break;
    case 321:
    case 322:
    case 323:
        channelListCase(context, number, text);
        return;
    case 332:
    case 333:
        if (topicReplyCase(context, number, text))
            return;
        break;
    case 353:
        namesReplyCase(context, text);
        return;
    case 366:
        endOfNamesCase(context);
        return;
    case 401:
        endBanWait(context, text);
        result.windowName = context.windows().caption(context.windows().activeIndex());
        break;
    case 432:
    case 433:
        // A refused nick is as final as a changed one for the away command.
        context.state().awayNickPending = false;
        nickTriesEnded = answerRefusedNick(context);
        break;
    case 437:
        nickTriesEnded = answerRefusedNick(context);
        break;
    case 421:
        identifyByMessage(context, text);
        break;
    default:
        break;
    }
    result.displayLine = tagForNumber(context, number) + text;
    if (nickTriesEnded)
        result.displayLine += " - every nick tried was refused; choose another with /NICK";
}
