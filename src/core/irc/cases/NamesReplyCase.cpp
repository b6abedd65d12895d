/*
 * Handles the 353 names replies and the 366 end of names. Consecutive replies for one channel form
 * a batch: the channel's list stays in update mode, is cleared when a different channel starts,
 * and is filled name by name. endOfNamesCase closes the batch and forgets the channel, so the next
 * reply clears its list again.
 */
#include "irc/MessageCases.h"

#include "irc/EventState.h"
#include "text/Text.h"

using namespace CaseText;

namespace {

// A names batch fills its list without announcing each reply; the list
// speaks once when the batch ends.
void closeBatch(EventState& state) {
    if (state.namesBatchList)
        state.namesBatchList->endUpdate();
    state.namesBatchList = nullptr;
}

} // namespace

void namesReplyCase(MessageContext& context, const QByteArray& text) {
    EventState& state = context.state();
    // For example, "= #chan :a b" gives channel "#chan" and names ":a b".
    const QByteArray body = Text::trimmed(text.mid(1)); // without the channel-type sign
    const QByteArray channel = firstWord(body);
    const QByteArray names = afterFirstWord(body);

    // A reply for the same channel as the last one, compared without case, continues the batch. A
    // different channel makes this reply clear the list.
    state.namesResetPending = !Text::equalsIgnoreCase(channel, state.lastNamesChannel);
    state.lastNamesChannel = channel;

    QByteArray shown =
        context.colourTag(ColourClass::Code300To399) + "* " + context.text(16, "Users on") + ' ' + channel + ": ";
    NickList* list = context.channelList(channel);
    // Moving to another list, or to none, ends the previous batch first, so at most one list is in
    // update mode at a time.
    if (list != state.namesBatchList) {
        closeBatch(state);
        if (list) {
            list->beginUpdate();
            state.namesBatchList = list;
        }
    }
    if (state.namesResetPending && list)
        list->clear();

    const QByteArray members = withoutColon(names);
    if (!members.isEmpty()) {
        QList<QByteArray> added;
        // Blanks that are doubled give empty names. These still add a blank to the shown line but
        // are not added to the list.
        for (QByteArray name : members.split(' ')) {
            // userhost-in-names: "@nick!user@host"; the list keeps nicks.
            if (const qsizetype bang = name.indexOf('!'); bang > 0)
                name.truncate(bang);
            shown += name + ' ';
            if (!name.isEmpty())
                added.append(name);
        }
        if (list)
            list->addMany(added);
    }
    context.result().displayLine = shown;
}

void endOfNamesCase(MessageContext& context) {
    EventState& state = context.state();
    // endUpdate on the batch list is the single notification for the whole batch.
    closeBatch(state);
    state.lastNamesChannel.clear();
    state.namesResetPending = false;
}
