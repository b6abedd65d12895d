#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/EventState.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

void joinCase(MessageContext& context, const IrcLine& line) {
    if (showRawWhenEmpty(context, line, SoundEvent::Join))
        return;
    MessageResult& result = context.result();
    const QByteArray nick = withoutColon(Text::trimmed(line.nick));
    // extended-join adds the account and the real name after the channel.
    const QByteArray channel = withoutColon(firstWord(Text::trimmed(line.rest)));
    result.displayLine = context.colourTag(ColourClass::Join) + "* " + nick + addressPart(context, line) + ' ' +
                         context.text(1, "joins") + ' ' + channel;
    context.handToPlugins({}, channel, line.prefixText, "JOIN", context.ownNick(), nick);
    // Nobody joins nothing, and nobody nameless joins: such a line is shown
    // in the server window and changes no tab.
    if (channel.isEmpty() || nick.isEmpty())
        return;

    WindowRegistry& windows = context.windows();
    if (windows.findWindow(channel) < 0) {
        if (context.settings().tabbed) {
            windows.createWindow(channel);
            if (!context.isShiftHeld()) {
                const int created = windows.count() - 1;
                windows.setActiveIndex(created);
                windows.setCurrentTarget(windows.caption(created));
            }
        } else {
            windows.setActiveIndex(0);
        }
    }
    result.windowName = channel;

    if (!context.isOwnNick(nick)) {
        // A member already listed (a rejoin after a split) is not listed twice.
        if (NickList* list = context.channelList(channel); list && !list->containsMember(nick))
            list->add(nick);
    } else {
        context.state().namesResetPending = true;
    }
    if (context.settings().showJoinQuit)
        result.windowName = context.serverHost();
}
