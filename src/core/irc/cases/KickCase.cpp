/*
 * Shows a KICK and removes the kicked member from the channel's nick list. When we are the one
 * kicked, it leaves the channel's tab and may send a JOIN back. Rejoins are limited per channel
 * over a sliding one-minute window, with the send times kept in the event state.
 */
#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/EventState.h"
#include "text/Text.h"

using namespace CaseText;

namespace {

constexpr int kRejoinLimit = 3;
constexpr qint64 kRejoinWindowMs = 60 * 1000;

// A bot that kicks on join would otherwise have us rejoining until the
// server kills us for flooding.
bool mayRejoin(MessageContext& context, const QByteArray& channel) {
    // The key is upper-cased so "#Chan" and "#chan" share one history. The deque holds the
    // millisecond send times, oldest first.
    std::deque<qint64>& times = context.state().rejoins[Text::upper(channel)];
    const qint64 now = context.now().toMSecsSinceEpoch();
    // For example, rejoins at 0 s, 10 s and 20 s refuse a kick at 50 s and record nothing. At 60 s
    // the first entry expires (60000 - 0 >= 60000), so the rejoin is allowed and the list becomes
    // 10 s, 20 s, 60 s.
    while (!times.empty() && now - times.front() >= kRejoinWindowMs)
        times.pop_front();
    if (int(times.size()) >= kRejoinLimit)
        return false;
    times.push_back(now);
    return true;
}

} // namespace

void kickCase(MessageContext& context, const IrcLine& line) {
    if (showRawWhenEmpty(context, line, SoundEvent::Kick))
        return;
    MessageResult& result = context.result();
    const QByteArray kicker = withoutColon(Text::trimmed(line.nick));
    const QByteArray text = withoutColon(Text::trimmed(line.rest));
    // Text of one word has no victim, so no channel is taken and the line stays in its default
    // window. For example, "#chan bob :spam" gives channel "#chan", victim "bob" and reason
    // "spam".
    const QByteArray channel = text.contains(' ') ? firstWord(text) : QByteArray();
    if (!channel.isEmpty())
        result.windowName = channel;
    const QByteArray after = withoutColon(Text::trimmed(text.mid(channel.size())));
    const QByteArray victim = firstWord(after);
    const QByteArray reasonText = withoutColon(Text::trimmed(after.mid(victim.size())));
    // The closing CTRL-C ends any colour left open in the reason before the parenthesis.
    const QByteArray reason = reasonText.isEmpty() ? QByteArray() : " (" + reasonText + "\x03)";
    const int entries = context.textEntryCount();
    // Each word falls back to English on its own: entry 6 needs at least six entries, and entry 13
    // needs at least thirteen.
    const QByteArray kicks = entries >= 6 ? context.text(6, {}) : QByteArray("kicks");
    const QByteArray from = entries >= 13 ? context.text(13, {}) : QByteArray("from channel");
    result.displayLine = context.colourTag(ColourClass::Kick) + "* " + kicker + ' ' + kicks + ' ' + victim + ' ' +
                         from + ' ' + channel + reason;
    context.handToPlugins(text, channel, line.prefixText, "KICK", context.ownNick(), kicker);
    if (channel.isEmpty() || victim.isEmpty())
        return;

    if (!context.isOwnNick(victim)) {
        if (NickList* list = context.channelList(channel))
            list->removeMember(victim);
        return;
    }
    // Without a tab for the channel, nothing is left and no rejoin is sent.
    const int tab = context.findTabFromOne(channel, true);
    if (tab < 0)
        return;
    context.leaveChannelTab(tab);
    // mayRejoin is called only when rejoin is on, so a disabled setting records no attempts.
    if (context.settings().rejoin && mayRejoin(context, channel))
        context.sendLine("JOIN " + channel);
    // The channel's tab is gone, so the line goes to the server window.
    result.windowName = context.serverHost();
}
