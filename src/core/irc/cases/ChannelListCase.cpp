#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "irc/EventState.h"
#include "output/ChannelListModel.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

using namespace CaseText;

namespace {

// "#chan 12 :topic" → channel, users, topic; missing parts stay empty. A
// bare CR would split the row in a saved list: it reads as a blank.
ChannelListRow listRow(const QByteArray& textIn) {
    QByteArray text = textIn;
    text.replace('\r', ' ');
    ChannelListRow row;
    const qsizetype blank = text.indexOf(' ');
    row.channel = blank < 0 ? text : text.left(blank);
    if (blank < 0)
        return row;
    const QByteArray rest = text.mid(blank + 1);
    const qsizetype second = rest.indexOf(' ');
    if (second < 0) {
        row.users = rest;
        return row;
    }
    row.users = rest.left(second);
    row.topic = withoutColon(Text::trimmed(rest.mid(second + 1)));
    return row;
}

void setListInProgress(MessageContext& context, bool on) {
    context.state().listInProgress = on;
    if (context.services().setListInProgress)
        context.services().setListInProgress(on);
}

} // namespace

void channelListCase(MessageContext& context, int number, const QByteArray& text) {
    // A 322 with nothing after its target still has the target (our nick)
    // as its text, which names no channel.
    if (number == 322 && (text.isEmpty() || (!text.contains(' ') && context.isOwnNick(text))))
        return;
    MessageResult& result = context.result();
    WindowRegistry& windows = context.windows();
    ChannelListModel* model = context.services().channelList;
    const QByteArray tag = context.colourTag(ColourClass::Code300To399);

    if (!context.settings().tabbed) {
        // The list as text in the server window.
        if (number == 321) {
            setListInProgress(context, true);
            result.displayLine =
                tag + "* " +
                context.text(14, "Channel list (point to the channel name and press CTRL+Right Mouse Button to "
                                 "popup menu):");
        } else if (number == 322) {
            const ChannelListRow row = listRow(text);
            QByteArray shown = tag + "* ";
            if (text.contains(' '))
                shown += row.channel + ' ';
            if (afterFirstWord(text).contains(' '))
                shown += '(' + row.users + ") ";
            if (!row.topic.isEmpty())
                shown += "- " + row.topic;
            result.displayLine = shown;
        } else {
            setListInProgress(context, false);
            result.displayLine = tag + "* " + context.text(15, "End of channel list");
        }
        return;
    }

    // Multipage Mode: the rows go to the channel-list tab; nothing is shown
    // in a view. The tab is looked up once per list, not once per row.
    EventState& state = context.state();
    if (number == 321) {
        int tab = windows.findWindow(windows.channelListCaption());
        if (tab > 0) {
            windows.setTabMark(tab, TabMarkListLoading);
        } else {
            tab = windows.createChannelListWindow();
        }
        windows.setActiveIndex(tab);
        state.channelListWindow = windows.window(tab);
        if (model)
            model->clear();
        setListInProgress(context, true);
        return;
    }
    if (number == 322) {
        // Rows without a list tab have nowhere to go.
        if (!text.isEmpty() && model && state.channelListWindow)
            model->append(listRow(text));
        return;
    }
    if (model)
        model->flush();
    setListInProgress(context, false);
    if (state.channelListWindow)
        windows.setTabMark(windows.indexOf(state.channelListWindow), TabMarkListComplete);
}
