#pragma once

#include "irc/CommandWords.h"
#include "irc/IrcLine.h"
#include "irc/MessageContext.h"
#include "output/NickList.h"

#include <QByteArray>
#include <array>

// One function per kind of server line, each in its own file under cases/.
using MessageCase = void (*)(MessageContext& context, const IrcLine& line);

// The case run for each command word, indexed like CommandWords.
const std::array<MessageCase, CommandWords::Count>& messageCases();

void privmsgCase(MessageContext& context, const IrcLine& line);
void noticeCase(MessageContext& context, const IrcLine& line);
void joinCase(MessageContext& context, const IrcLine& line);
void nickCase(MessageContext& context, const IrcLine& line);
void modeCase(MessageContext& context, const IrcLine& line);
void quitCase(MessageContext& context, const IrcLine& line);
void partCase(MessageContext& context, const IrcLine& line);
void kickCase(MessageContext& context, const IrcLine& line);
void topicCase(MessageContext& context, const IrcLine& line);
void inviteCase(MessageContext& context, const IrcLine& line);
void pingCase(MessageContext& context, const IrcLine& line);

// Lines in which no command word stands in command position.
void lineWithoutCommandWord(MessageContext& context, const QByteArray& line);
// A numeric reply: its number, its three characters as received, and the text after them.
// `hasTarget`: the reply names its target before any ":" text.
void numericReplyCase(MessageContext& context, int number, const QByteArray& code, const QByteArray& rest,
                      bool hasTarget = true);
// The channel list: 321 (start), 322 (a channel), 323 (end).
void channelListCase(MessageContext& context, int number, const QByteArray& text);
// 332 and 333: a channel's topic and who set it; false when shown as an ordinary reply.
bool topicReplyCase(MessageContext& context, int number, const QByteArray& text);
// The welcome (001) names the nick the server registered us under.
void takeRegisteredNick(MessageContext& context, const QByteArray& rest);
// Names replies: 353 with its text after the own nick ("= #chan :@op +voice nick"), and 366.
void namesReplyCase(MessageContext& context, const QByteArray& text);
void endOfNamesCase(MessageContext& context);

// The pieces of a PRIVMSG or NOTICE.
struct ChatMessage {
    QByteArray target;
    QByteArray nick;
    QByteArray text; // the message after its ":"

    // `tag` + "[" + target + "] <" + nick + "> " + text, without the nick
    // part when there is none, made in one piece.
    QByteArray shown(const QByteArray& tag) const;

    // The CTCP markers are compared without regard to case.
    bool startsWith(QByteArrayView marker) const;
};
ChatMessage chatMessage(const IrcLine& line);
// The CTCP requests of a PRIVMSG; true when the message was one of them.
bool ctcpRequestCase(MessageContext& context, const IrcLine& line, const ChatMessage& message);
// DCC SEND, RESUME and ACCEPT; true when the message was one of them.
bool dccMessageCase(MessageContext& context, const ChatMessage& message);
// The text after a CTCP marker of `length` characters, without the closing byte 1.
QByteArray afterMarker(const QByteArray& text, qsizetype length);

// Every case that has nothing after its command word shows the line as
// received, after requesting its sound. True when the case is done.
bool showRawWhenEmpty(MessageContext& context, const IrcLine& line, SoundEvent event);
// " (" + the host part of the prefix + ")" when ShowAddress is on.
QByteArray addressPart(const MessageContext& context, const IrcLine& line);
