#include "irc/MessageCases.h"

#include "text/Cp1251.h"

using namespace CaseText;

ChatMessage chatMessage(const IrcLine& line) {
    ChatMessage message;
    message.target = firstWord(line.rest);
    const QByteArray rest = line.rest.mid(message.target.size());
    message.nick = withoutColon(Cp1251::trimmed(line.nick));
    message.head = "[" + message.target + "] ";
    if (!message.nick.isEmpty())
        message.head += "<" + message.nick + "> ";
    message.text = withoutColon(Cp1251::trimmedLeft(rest));
    return message;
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
