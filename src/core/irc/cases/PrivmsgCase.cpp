/*
 * Handles a PRIVMSG in a fixed order: DCC forms first, then CTCP requests unless disabled, then
 * the ignore list, then a normal message. Because DCC and CTCP come first, they are handled even
 * for an ignored sender. A normal message is coloured and sounded as a highlight or a channel
 * message. It goes to the channel, or in private to the sender's window.
 */
#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "notify/SoundEventPending.h"
#include "output/HighlightMatch.h" // strips the formatting codes itself
#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

void privmsgCase(MessageContext& context, const IrcLine& line) {
    MessageResult& result = context.result();
    if (line.rest.isEmpty()) {
        result.displayLine = line.line;
        return;
    }
    const ChatMessage message = chatMessage(line);
    WindowRegistry& windows = context.windows();
    // The current target is only the default window; a message with a target replaces it at the
    // end.
    if (!message.target.isEmpty() && !windows.currentTarget().isEmpty())
        result.windowName = windows.currentTarget();

    if (dccMessageCase(context, message))
        return;
    if (!context.settings().disableCTCP && ctcpRequestCase(context, line, message))
        return;

    if (context.dropIfIgnored(message.nick))
        return;
    // The private-message sound plays when the target is our own nick.
    if (context.isOwnNick(message.target))
        context.requestSound(SoundEvent::PrivateMessage);
    context.handToPlugins(message.text, message.target, line.prefixText, "PRIVMSG", context.ownNick(), message.nick);
    // Our own messages echoed back do not flash the window.
    if (!context.isOwnNick(message.nick))
        context.requestSound(SoundEvent::WindowFlashing);
    if (highlightMatch(context.settings(), message.nick, message.text)) {
        result.displayLine = message.shown(context.colourTag(ColourClass::Highlight));
        context.requestSound(SoundEvent::Highlight);
    } else {
        result.displayLine = message.shown(context.colourTag(ColourClass::OtherText));
        context.requestSound(SoundEvent::ChannelMessage);
    }
    // A private message goes to the window named after its sender.
    if (!message.target.isEmpty())
        result.windowName = isChannel(message.target) ? message.target : message.nick;
}
