/*
 * Gives the case function for each command word, plus two helpers the cases share: ending a case
 * on the raw line when nothing follows the command, and the host part shown after a sender.
 */
#include "irc/MessageCases.h"

#include "config/Settings.h"

const std::array<MessageCase, CommandWords::Count>& messageCases() {
    // The order has to follow CommandWords' indices, because the handler picks a case by position.
    static const std::array<MessageCase, CommandWords::Count> table = {
        &privmsgCase, &noticeCase, &joinCase,  &nickCase,   &modeCase, &quitCase,
        &partCase,    &kickCase,   &topicCase, &inviteCase, &pingCase,
    };
    return table;
}

bool showRawWhenEmpty(MessageContext& context, const IrcLine& line, SoundEvent event) {
    context.requestSound(event);
    if (!line.rest.isEmpty())
        return false;
    context.result().displayLine = line.line;
    return true;
}

QByteArray addressPart(const MessageContext& context, const IrcLine& line) {
    if (!context.settings().showAddress)
        return {};
    const qsizetype at = line.prefixText.indexOf('@');
    // For "nick!user@host" this gives " (host)"; a prefix without "@" is shown whole.
    return " (" + (at < 0 ? line.prefixText : line.prefixText.sliced(at + 1)) + ")";
}
