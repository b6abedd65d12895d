#include "irc/MessageCases.h"

#include "text/Text.h"

void lineWithoutCommandWord(MessageContext& context, const QByteArray& line) {
    MessageResult& result = context.result();
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0) {
        result.displayLine = line;
        return;
    }
    QByteArray rest = Text::trimmed(line.mid(blank + 1));

    // Answers to our own keep-alive PING are of no interest to the user.
    const qsizetype restBlank = rest.indexOf(' ');
    if (restBlank >= 0 && Text::upper(Text::trimmed(rest.left(restBlank))) == "PONG")
        return;

    // After the code only the blank behind it goes, so a numeric's target nick stays.
    const QByteArray code = rest.left(3);
    rest.remove(0, 3);
    rest.remove(0, rest.indexOf(' ') + 1);
    rest = Text::trimmed(rest);
    // A numeric names its target before any ":"; after it comes only text.
    const bool hasTarget = !rest.startsWith(':');
    if (!hasTarget)
        rest.remove(0, 1);

    if (const std::optional<int> number = CommandWords::readCode(code)) {
        if (*number == 1 && hasTarget)
            takeRegisteredNick(context, rest);
        numericReplyCase(context, *number, code, rest, hasTarget);
        return;
    }

    const qsizetype colon = rest.indexOf(':');
    if (colon >= 0)
        rest.remove(0, colon + 1);
    result.displayLine = context.colourTag(ColourClass::Code000To199) + rest;
}
