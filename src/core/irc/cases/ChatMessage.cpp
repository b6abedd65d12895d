#include "irc/MessageCases.h"

#include "text/Text.h"

using namespace CaseText;

namespace {
QByteArrayView withoutColonView(QByteArrayView text) {
    return text.startsWith(':') ? text.sliced(1) : text;
}
} // namespace

ChatMessage chatMessage(const IrcLine& line) {
    ChatMessage message;
    const QByteArrayView rest(line.rest);
    const qsizetype blank = rest.indexOf(' ');
    const QByteArrayView target = blank < 0 ? rest : rest.first(blank);
    message.target = target.toByteArray();

    message.nick = withoutColonView(Text::trimmedView(line.nick)).toByteArray();
    message.text = withoutColonView(Text::trimmedLeftView(rest.sliced(target.size()))).toByteArray();
    return message;
}

QByteArray ChatMessage::shown(const QByteArray& tag) const {
    if (nick.isEmpty())
        return tag + '[' + target + "] " + text;
    return tag + '[' + target + "] <" + nick + "> " + text;
}

bool ChatMessage::startsWith(QByteArrayView marker) const {
    if (text.size() < marker.size())
        return false;
    for (qsizetype i = 0; i < marker.size(); ++i)
        if (Text::toUpper(text[i]) != Text::toUpper(marker[i]))
            return false;
    return true;
}

QByteArray afterMarker(const QByteArray& text, qsizetype length) {
    QByteArray out = text.mid(length);
    if (out.endsWith('\x01'))
        out.chop(1);
    return out;
}
