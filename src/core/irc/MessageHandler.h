#pragma once

#include "irc/MessageContext.h"
#include "irc/MessageResult.h"

#include <QByteArray>

// Interprets one line from the server (already in Windows-1251): acts on it
// (windows, member lists, replies, sound requests, plug-ins) and says what
// is to be shown where. The echo path feeds it the user's own messages so
// they look like received ones; those are only formatted.
class MessageHandler {
public:
    using SendFunction = MessageServices::SendFunction;

    explicit MessageHandler(MessageServices services);

    MessageResult handleLine(const QByteArray& line);
    // The user's own PRIVMSG or NOTICE, as the server would have sent it back.
    MessageResult formatEcho(const QByteArray& line);

    MessageServices& services() { return m_services; }

private:
    MessageResult handle(const QByteArray& line, bool echo);

    MessageServices m_services;
};
