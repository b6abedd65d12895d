#pragma once

#include "irc/CommandWords.h"
#include "irc/IrcLine.h"
#include "irc/MessageContext.h"

#include <QByteArray>
#include <array>

// One function per kind of server line, each in its own file under cases/.
using MessageCase = void (*)(MessageContext& context, const IrcLine& line);

// The case run for each command word, indexed like CommandWords.
const std::array<MessageCase, CommandWords::Count>& messageCases();

void pingCase(MessageContext& context, const IrcLine& line);
// Command words whose handling has not been built yet: the line is shown as received.
void unhandledCommandCase(MessageContext& context, const IrcLine& line);

// Lines in which no command word stands in command position.
void lineWithoutCommandWord(MessageContext& context, const QByteArray& line);
// A numeric reply: its number, its three characters as received, and the text after them.
void numericReplyCase(MessageContext& context, int number, const QByteArray& code, const QByteArray& rest);
