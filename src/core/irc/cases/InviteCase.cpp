#include "irc/MessageCases.h"

#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

void inviteCase(MessageContext& context, const IrcLine& line) {
    if (showRawWhenEmpty(context, line, SoundEvent::Invite))
        return;
    MessageResult& result = context.result();
    const QByteArray text = Text::trimmed(line.rest);
    const QByteArray invited = firstWord(text);
    const QByteArray channel = withoutColon(Text::trimmed(text.mid(invited.size())));
    const bool translated = context.textEntryCount() >= 10;
    const QByteArray invites = translated ? context.text(9, {}) : QByteArray("invites");
    const QByteArray toJoin = translated ? context.text(10, {}) : QByteArray("to join");
    result.displayLine = context.colourTag(ColourClass::Invite) + "* " + line.nick + ' ' + invites + ' ' + invited +
                         ' ' + toJoin + ' ' + channel;
    context.handToPlugins(invited, channel, line.prefixText, "INVITE", context.ownNick(), line.nick);
    // Nothing is joined: the user decides.
    if (!context.windows().currentTarget().isEmpty())
        result.windowName = context.windows().currentTarget();
}
