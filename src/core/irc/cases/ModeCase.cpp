/*
 * Shows a MODE change and hands it to the plugins. For a channel in tabbed mode, it also pairs
 * each status letter with its parameter and updates that member's status in the nick list. The
 * line goes to the target's tab if one is open, otherwise to the current target.
 */
#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/ServerSupport.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

namespace {

// Each status letter takes the next parameter and sets or clears that
// status of the member named by it. Other letters that take a parameter
// (by the server's CHANMODES) consume theirs, so "+lo 10 bob" still ops bob.
void applyStatuses(NickList& list, const ServerSupport& support, const QByteArray& letters,
                   const QList<QByteArray>& parameters) {
    // Letters before any "+" or "-" count as setting.
    char sign = '+';
    qsizetype next = 0;
    for (const char letter : letters) {
        if (letter == '+' || letter == '-') {
            sign = letter;
            continue;
        }
        // Letters that take no parameter for the current sign consume none. In "+lo 10 bob", "l"
        // consumes "10" and has no rank, so it is skipped; "o" consumes "bob" and sets that rank.
        if (!support.takesParameter(letter, sign))
            continue;
        // Running out of parameters ends the walk, leaving the remaining letters unapplied.
        if (next >= parameters.size())
            break;
        const QByteArray& parameter = parameters.at(next++);
        const int rank = support.prefixes().rankOfMode(letter);
        if (rank >= 0)
            list.setMemberStatus(parameter, rank, sign == '+');
    }
}

} // namespace

void modeCase(MessageContext& context, const IrcLine& line) {
    if (showRawWhenEmpty(context, line, SoundEvent::Mode))
        return;
    MessageResult& result = context.result();
    const QByteArray nick = withoutColon(Text::trimmed(line.nick));
    const QByteArray modeText = withoutColon(Text::trimmed(line.rest));
    // A one-word mode text gives an empty target, so neither the plugins nor the tab lookup get
    // one.
    const QByteArray target = modeText.contains(' ') ? firstWord(modeText) : QByteArray();
    result.displayLine =
        context.colourTag(ColourClass::Mode) + "* " + nick + ' ' + context.text(3, "sets mode") + ' ' + modeText;
    context.handToPlugins(modeText, target, line.prefixText, "MODE", context.ownNick(), nick);

    QList<QByteArray> words;
    for (const QByteArray& word : modeText.split(' '))
        if (const QByteArray trimmed = Text::trimmed(word); !trimmed.isEmpty())
            words.append(trimmed);
    // At least three words are needed: target, letters and one parameter, as in "#c +o bob".
    if (isChannel(target) && context.settings().tabbed && words.size() >= 3) {
        if (NickList* list = context.channelList(target)) {
            const QByteArray letters = Text::trimmed(withoutColon(words.at(1)));
            QList<QByteArray> parameters = words.mid(2);
            // Only the last parameter can be a trailing one that carries a colon.
            if (!parameters.isEmpty())
                parameters.last() = withoutColon(parameters.last());
            applyStatuses(*list, context.support(), letters, parameters);
        }
    }

    WindowRegistry& windows = context.windows();
    if (!windows.currentTarget().isEmpty())
        result.windowName = windows.currentTarget();
    // An open tab for the target takes precedence over the current target.
    if (context.findTabFromOne(target) >= 0)
        result.windowName = target;
}
