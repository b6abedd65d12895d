#pragma once

#include "irc/MessageTags.h"

#include <QByteArray>
#include <functional>

struct Settings;
struct LineOrigin;
struct MessageResult;
class Ircv3Session;
class MessageHandler;

// One server line on the main thread: its tags taken off, from the wire
// character set to the program's UTF-8, past the protocol extensions, through
// the message handler, onto the screen.
class LineDispatch {
public:
    using PrintFunction = std::function<void(const QByteArray& window, const QByteArray& line)>;

    LineDispatch(const Settings& settings, MessageHandler& handler, PrintFunction printLine);

    // Capability, SASL, batch and echo handling; none: every line goes to
    // the message cases.
    void setSession(Ircv3Session* session) { m_session = session; }
    // Where the time and replay state of the line being handled is kept for
    // the output pipeline and the message cases; reset after each line.
    void setOrigin(LineOrigin* origin) { m_origin = origin; }

    void dispatch(const QByteArray& wireLine);

private:
    void printOwnMessage(const QByteArray& line);
    void printResult(const MessageResult& result);

    const Settings& m_settings;
    MessageHandler& m_handler;
    PrintFunction m_printLine;
    Ircv3Session* m_session = nullptr;
    LineOrigin* m_origin = nullptr;
    MessageTags m_tags;
};
