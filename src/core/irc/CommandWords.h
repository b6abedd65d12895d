#pragma once

#include "irc/IrcLine.h"

#include <QByteArray>
#include <optional>

// A server line is recognised by searching it for fixed command words, not by
// a general parser. The order is part of the rule: "PRIVMSG " is tried first,
// so a message that quotes another command is still a message.
class CommandWords {
public:
    enum Index { Privmsg, Notice, Join, Nick, Mode, Quit, Part, Kick, Topic, Invite, Ping, Count };

    // The word with its trailing blank, as searched for and as put in front of sent lines.
    static QByteArray word(int index);
    // The word without its blank, as plug-ins are told it.
    static QByteArray command(int index);

    // The first word in command position and the pieces around it; none when no
    // word qualifies (numeric replies and everything else).
    static std::optional<IrcLine> search(const QByteArray& line);

    // A three-character code from a line, read as a number of 0 or more. Only
    // decimal digits count, so ":Cl" of "ERROR :Closing" or "-1" is no number.
    static std::optional<int> readCode(QByteArrayView code);
};
