#include "irc/MessageCases.h"

#include "text/Cp1251.h"

using namespace CaseText;

namespace {
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
} // namespace

ChatMessage chatMessage(const IrcLine& line) {
    ChatMessage message;
    const QByteArrayView rest(line.rest);
    const qsizetype blank = rest.indexOf(' ');
    const QByteArrayView target = blank < 0 ? rest : rest.first(blank);
    message.target = target.toByteArray();

    QByteArrayView nick(line.nick);
    while (!nick.isEmpty() && isBlank(nick.front()))
        nick = nick.sliced(1);
    while (!nick.isEmpty() && isBlank(nick.back()))
        nick.chop(1);
    if (nick.startsWith(':'))
        nick = nick.sliced(1);
    message.nick = nick.toByteArray();

    QByteArrayView text = rest.sliced(target.size());
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    if (text.startsWith(':'))
        text = text.sliced(1);
    message.text = text.toByteArray();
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
        if (Cp1251::toUpper(text[i]) != Cp1251::toUpper(marker[i]))
            return false;
    return true;
}

QByteArray afterMarker(const QByteArray& text, qsizetype length) {
    QByteArray out = text.mid(length);
    if (out.endsWith('\x01'))
        out.chop(1);
    return out;
}
