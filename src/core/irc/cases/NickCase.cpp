/*
 * Applies a NICK change. Our own nick moves only when the prefix is ours. It also follows the
 * current target, renames private tabs and renames the member in every channel list that holds it.
 * Each touched window gets its own copy of the line in the output list.
 */
#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/EventState.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

void nickCase(MessageContext& context, const IrcLine& line) {
    if (showRawWhenEmpty(context, line, SoundEvent::Nick))
        return;
    MessageResult& result = context.result();
    const QByteArray nick = withoutColon(Text::trimmed(line.nick));
    const QByteArray newNick = withoutColon(Text::trimmed(line.rest));
    const QByteArray shown =
        context.colourTag(ColourClass::Nick) + "* " + nick + ' ' + context.text(2, "is now known as") + ' ' + newNick;
    result.displayLine = shown;
    context.handToPlugins({}, newNick, line.prefixText, "NICK", context.ownNick(), nick);
    // The flag is cleared by any NICK, including another user's.
    context.state().awayNickPending = false;
    if (nick.isEmpty() || newNick.isEmpty())
        return;

    WindowRegistry& windows = context.windows();
    // The server decides our nick: only its NICK from our own prefix moves it.
    if (context.isOwnNick(nick))
        context.settings().nickname = newNick;
    if (Text::equalsIgnoreCase(windows.currentTarget(), nick))
        windows.setCurrentTarget(newNick);

    // The main line goes to the current target if that is a channel, otherwise to the server
    // window.
    result.windowName = windows.currentTarget();
    if (!isChannel(result.windowName))
        result.windowName = context.serverHost();

    // The loop starts at 1, so the server window at index 0 is never renamed or searched.
    for (int i = 1; i < windows.count(); ++i) {
        ConversationWindow* window = windows.window(i);
        if (!isChannel(window->name())) {
            if (Text::equalsIgnoreCase(window->name(), nick)) {
                windows.renameWindow(i, newNick);
                // A renamed private window gets the copy under its new name.
                result.outputList.append({newNick, shown});
            }
        } else if (NickList* list = window->nickList(); list && list->renameMember(nick, newNick)) {
            result.outputList.append({window->name(), shown});
        }
    }
}
