/*
 * Formats the 332 topic reply and the 333 setter-and-time reply. Each goes to the channel's tab or
 * the front tab. It returns false when a reply has no topic, no setter, or a time that is not a
 * number. numericReplyCase then shows the raw reply in its numeric colour.
 */
#include "irc/MessageCases.h"

#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QLocale>

using namespace CaseText;

namespace {

// The channel's own tab when there is one, else the tab in front.
QByteArray topicWindow(MessageContext& context, const QByteArray& channel) {
    if (context.findTabFromOne(channel) >= 0)
        return channel;
    return context.windows().caption(context.windows().activeIndex());
}

} // namespace

bool topicReplyCase(MessageContext& context, int number, const QByteArray& text) {
    MessageResult& result = context.result();
    const QByteArray channel = firstWord(text);
    const QByteArray after = withoutColon(afterFirstWord(text));
    const QByteArray tag = context.colourTag(ColourClass::Topic);
    if (number == 332) {
        // An empty topic is left for the raw display.
        if (after.isEmpty())
            return false;
        result.windowName = topicWindow(context, channel);
        result.displayLine = tag + "* " + context.text(11, "Topic") + ' ' + channel + ": " + after;
        return true;
    }
    // 333: who set it, and when (seconds since 1970), in the user's own time zone.
    if (after.isEmpty())
        return false;
    const QByteArray setter = firstWord(after);
    bool ok = false;
    // For example, "#c bob 100" gives setter "bob" and 100 seconds. A missing or non-numeric time
    // returns false.
    const qint64 seconds = Text::trimmed(afterFirstWord(after)).toLongLong(&ok);
    if (!ok)
        return false;
    // The time is shown in the user's local zone.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    const QLocale locale;
    // The date uses the locale's short format and the time is 24-hour with seconds.
    const QByteArray shown = Text::fromUnicode(locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                                 locale.toString(when.time(), QStringLiteral("HH:mm:ss")));
    result.windowName = topicWindow(context, channel);
    result.displayLine = tag + "* " + context.text(12, "Set by") + ' ' + setter + " (" + shown + ")";
    return true;
}
