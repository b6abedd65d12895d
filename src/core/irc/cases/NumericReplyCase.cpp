#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/ServerSupport.h"
#include "text/Cp1251.h"

namespace {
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
} // namespace

// The nick may differ from the one we asked for: cut to the server's
// length, for one.
void takeRegisteredNick(MessageContext& context, const QByteArray& rest) {
    const QByteArray nick = CaseText::firstWord(rest);
    if (nick.isEmpty() || nick == "*")
        return;
    context.settings().nickname = nick;
}

void numericReplyCase(MessageContext& context, int number, const QByteArray& code, const QByteArray& rest) {
    QByteArray text = code + ' ' + rest;
    text = Cp1251::trimmed(text.mid(text.indexOf(' ') + 1));
    // The reply is addressed to us; our nick in front of it says nothing.
    const QByteArray& ownNick = context.settings().nickname;
    if (!ownNick.isEmpty() && text.startsWith(ownNick) && text.contains(' '))
        text.remove(0, text.indexOf(' ') + 1);
    if (text.startsWith(':'))
        text.remove(0, 1);

    context.handToPlugins(text, {}, {}, QByteArray::number(number).rightJustified(3, '0'), ownNick, ownNick);
    switch (number) {
    case 5:
        context.support().read005(text);
        break;
    case 353:
        namesReplyCase(context, text);
        return;
    case 366:
        endOfNamesCase(context);
        return;
    default:
        break;
    }
    context.result().displayLine = tagForNumber(context, number) + text;
}
