#include "HighlightMatch.h"

#include "config/Settings.h"
#include "output/FormatParser.h"
#include "text/Text.h"

#include <algorithm>

bool highlightMatch(const Settings& settings, const QByteArray& nick, const QByteArray& message) {
    // Most users have no words to look for; then no line is copied for it.
    if (std::all_of(settings.highlight.cbegin(), settings.highlight.cend(),
                    [](const QByteArray& word) { return Text::trimmed(word).isEmpty(); }))
        return false;
    const bool inMessage = settings.highlightType == 0 || settings.highlightType == 1;
    const bool inNick = settings.highlightType == 1 || settings.highlightType == 2;
    QByteArray text = StripCodes(message);
    QByteArray who = nick;
    if (!settings.highlightCase) {
        text = Text::folded(text);
        who = Text::folded(who);
    }
    for (const QByteArray& stored : settings.highlight) {
        QByteArray word = Text::trimmed(stored);
        if (word.isEmpty())
            continue;
        if (!settings.highlightCase)
            word = Text::folded(word);
        if ((inMessage && text.contains(word)) || (inNick && who.contains(word)))
            return true;
    }
    return false;
}
