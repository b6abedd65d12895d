/*
 * Shows a NOTICE. From others, replies to FINGER, VERSION, TIME, CLIENTINFO and SOUND are shown as
 * CTCP text. A PING reply shows the time since pingSentAt. Any other notice goes to the plugins
 * and is shown as a notice. A notice from our own nick is shown only if showOwnCtcpReply is set,
 * and that flag is cleared after each one.
 */
#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/EventState.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QLocale>

using namespace CaseText;

namespace {

// Pairs a CTCP marker with the count of characters afterMarker cuts from the front of the text.
struct ReplyMarker {
    const char* marker;
    qsizetype length;
};

// "0.25" in the system's notation: at least one integer digit, two decimals.
QByteArray secondsText(qint64 milliseconds) {
    // For example, 250 ms gives "0.25", or "0,25" under a comma locale. Omitting group separators
    // keeps 1234567 ms as "1234.57".
    QLocale locale; // the system's, unless the program chose another
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return Text::fromUnicode(locale.toString(double(milliseconds) / 1000.0, 'f', 2));
}

} // namespace

void noticeCase(MessageContext& context, const IrcLine& line) {
    MessageResult& result = context.result();
    if (line.rest.isEmpty()) {
        result.displayLine = line.line;
        return;
    }
    const ChatMessage message = chatMessage(line);
    WindowRegistry& windows = context.windows();
    const QByteArray& current = windows.currentTarget();
    // The line goes to the current target only if the message has a target and that target has an
    // open tab.
    if (!message.target.isEmpty() && !current.isEmpty() && context.findTabFromOne(current) >= 0)
        result.windowName = current;
    // An ignored sender is dropped before any sound is requested.
    if (context.dropIfIgnored(message.nick))
        return;
    context.requestSound(SoundEvent::Notice);

    EventState& state = context.state();
    const QByteArray ctcpTag = context.colourTag(ColourClass::Ctcp);
    if (!Text::equalsIgnoreCase(Text::trimmed(message.nick), Text::trimmed(context.ownNick()))) {
        // Each length is one more than its marker, so the blank after the CTCP word is cut as
        // well.
        static const ReplyMarker replies[] = {
            {"\001FINGER", 8}, {"\x01VERSION", 9}, {"\x01TIME", 6}, {"\001CLIENTINFO", 12}, {"\x01SOUND", 7},
        };
        for (const ReplyMarker& reply : replies) {
            if (message.startsWith(reply.marker)) {
                result.displayLine = ctcpTag + "* " + message.nick + ' ' + afterMarker(message.text, reply.length);
                return;
            }
        }
        if (message.startsWith("\x01PING")) {
            // Without a recorded send time, the elapsed time is 0 and the reply shows "0.00s".
            const qint64 elapsed = state.pingSentAt.isValid() ? state.pingSentAt.msecsTo(context.now()) : 0;
            result.displayLine = ctcpTag + "* " + message.nick + " PING " + secondsText(elapsed) + 's';
            return;
        }
        context.handToPlugins(message.text, message.target, line.prefixText, "NOTICE", context.ownNick(), message.nick);
        result.displayLine = message.shown(context.colourTag(ColourClass::Notice));
        return;
    }
    result.displayLine.clear();
    // Our own notice is shown once after the flag is set, then hidden again.
    if (state.showOwnCtcpReply)
        result.displayLine = ctcpTag + "* " + message.nick + ' ' + message.text;
    state.showOwnCtcpReply = false;
}
