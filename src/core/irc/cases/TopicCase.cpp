/*
 * Shows a TOPIC change in the channel's window, or in the current target's window when no channel
 * was given.
 */
#include "irc/MessageCases.h"

#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

void topicCase(MessageContext& context, const IrcLine& line) {
    if (showRawWhenEmpty(context, line, SoundEvent::Topic))
        return;
    MessageResult& result = context.result();
    const QByteArray text = Text::trimmed(line.rest);
    const QByteArray channel = firstWord(text);
    // For example, "#c :new topic" gives channel "#c" and topic "new topic".
    const QByteArray topic = withoutColon(Text::trimmed(text.mid(channel.size())));
    // Both words are translated only when the table holds at least eight entries; otherwise both
    // stay English.
    const bool translated = context.textEntryCount() >= 8;
    const QByteArray changes = translated ? context.text(7, {}) : QByteArray("changes");
    const QByteArray topicWord = translated ? context.text(8, {}) : QByteArray("topic:");
    // A server name as setter keeps its ":", as the prefix gave it.
    result.displayLine = context.colourTag(ColourClass::Topic) + "* " + line.nick + ' ' + changes + ' ' + channel +
                         ' ' + topicWord + ' ' + topic;
    context.handToPlugins(topic, channel, line.prefixText, "TOPIC", context.ownNick(), line.nick);
    // The channel is named as the window whether or not a tab for it is open.
    if (!channel.isEmpty())
        result.windowName = channel;
    else if (!context.windows().currentTarget().isEmpty())
        result.windowName = context.windows().currentTarget();
}
