#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

void partCase(MessageContext& context, const IrcLine& line) {
    if (showRawWhenEmpty(context, line, SoundEvent::Part))
        return;
    MessageResult& result = context.result();
    const QByteArray text = Text::trimmedLeft(Text::trimmedRight(line.rest) + '\x03');
    // The channel ends at the first blank, or before the appended CTRL-C.
    const qsizetype blank = text.indexOf(' ');
    QByteArray channel = blank < 0 ? Text::trimmedRight(text) : text.left(blank);
    const QByteArray message = withoutColon(Text::trimmedLeft(text.mid(channel.size())));
    // Some servers send the channel as a trailing parameter (":#a").
    channel = withoutColon(channel);
    const QByteArray nick = withoutColon(Text::trimmed(line.nick));
    result.displayLine = context.colourTag(ColourClass::Part) + "* " + nick + addressPart(context, line) + ' ' +
                         context.text(5, "parts channel") + ' ' + channel + " (" + message + ")";
    context.handToPlugins(message, channel, line.prefixText, "PART", context.ownNick(), nick);
    if (channel.isEmpty() || nick.isEmpty())
        return;

    if (!context.isOwnNick(nick)) {
        result.windowName = channel;
        if (NickList* list = context.channelList(channel))
            list->removeMember(nick);
    } else {
        // Tab 0 is never closed, even when the channel carries the server's name.
        context.leaveChannelTab(context.findTabFromOne(channel));
    }
    if (context.settings().showJoinQuit)
        result.windowName = context.serverHost();
}
