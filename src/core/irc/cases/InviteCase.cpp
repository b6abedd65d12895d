/*
 * Formats an INVITE line and chooses the window it goes to. An invitation naming someone else
 * (invite-notify) goes only to that channel's window, and only if the window is open. An
 * invitation to us is handed to the plugins and shown in the current target's window.
 */
#include "irc/MessageCases.h"

#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

void inviteCase(MessageContext& context, const IrcLine& line) {
    const QByteArray text = Text::trimmed(line.rest);
    const QByteArray invited = firstWord(text);
    // invite-notify tells the members of a channel whom somebody invited:
    // news for the channel's window, not an invitation to ring for.
    const bool someoneElse = !invited.isEmpty() && !context.isOwnNick(invited);
    // showRawWhenEmpty is skipped for someone else's invite, so the Invite sound passed here
    // belongs only to invitations to us or to ones with no invited nick.
    if (!someoneElse && showRawWhenEmpty(context, line, SoundEvent::Invite))
        return;
    MessageResult& result = context.result();
    // For example, a rest of "bob :#chan" gives invited "bob" and channel "#chan".
    const QByteArray channel = withoutColon(Text::trimmed(text.mid(invited.size())));
    // Both words come from the text table only when it holds at least ten entries; otherwise both
    // stay English. This keeps the line from mixing languages.
    const bool translated = context.textEntryCount() >= 10;
    const QByteArray invites = translated ? context.text(9, {}) : QByteArray("invites");
    const QByteArray toJoin = translated ? context.text(10, {}) : QByteArray("to join");
    result.displayLine = context.colourTag(ColourClass::Invite) + "* " + line.nick + ' ' + invites + ' ' + invited +
                         ' ' + toJoin + ' ' + channel;
    if (someoneElse) {
        if (context.windows().findWindow(channel) >= 0)
            result.windowName = channel;
        return;
    }
    context.handToPlugins(invited, channel, line.prefixText, "INVITE", context.ownNick(), line.nick);
    // Nothing is joined: the user decides.
    if (!context.windows().currentTarget().isEmpty())
        result.windowName = context.windows().currentTarget();
}
