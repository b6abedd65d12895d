/*
 * Shows a QUIT and queues a copy for each private window named after the nick. It also removes the
 * nick from every channel list that held it, queueing a copy for each such channel. With
 * showJoinQuit set, only the server window gets the line.
 */
#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

void quitCase(MessageContext& context, const IrcLine& line) {
    if (showRawWhenEmpty(context, line, SoundEvent::Quit))
        return;
    MessageResult& result = context.result();
    // The closing CTRL-C ends any colour the message left open.
    const QByteArray message = withoutColon(Text::trimmedLeft(Text::trimmedRight(line.rest) + '\x03'));
    // The nick is not matched if it is empty, so a nameless QUIT touches no window.
    const QByteArray nick = withoutColon(Text::trimmed(line.nick));
    const QByteArray shown = context.colourTag(ColourClass::Quit) + "* " + nick + addressPart(context, line) + ' ' +
                             context.text(4, "quits") + " (" + message + ")";
    result.displayLine = shown;
    context.handToPlugins(message, {}, line.prefixText, "QUIT", context.ownNick(), nick);

    WindowRegistry& windows = context.windows();
    if (!nick.isEmpty()) {
        // The server window at index 0 is skipped.
        for (int i = 1; i < windows.count(); ++i) {
            ConversationWindow* window = windows.window(i);
            if (!isChannel(window->name())) {
                // A private window with the quitter is notified but kept open.
                if (Text::equalsIgnoreCase(window->name(), nick))
                    result.outputList.append({window->name(), shown});
            } else if (NickList* list = window->nickList(); list && list->removeMember(nick)) {
                result.outputList.append({window->name(), shown});
            }
        }
    }
    if (!windows.currentTarget().isEmpty())
        result.windowName = windows.currentTarget();
    if (context.settings().showJoinQuit) {
        result.windowName = context.serverHost();
        // Clearing drops the per-window copies, so only the server window shows the quit.
        result.outputList.clear();
    }
}
