#include "irc/CommandWords.h"

#include "text/Cp1251.h"

#include <array>

namespace {
constexpr std::array<const char*, CommandWords::Count> kWords = {
    "PRIVMSG ", "NOTICE ", "JOIN ", "NICK ", "MODE ", "QUIT ", "PART ", "KICK ", "TOPIC ", "INVITE ", "PING ",
};

QByteArray withoutOneColon(const QByteArray& text) {
    return text.startsWith(':') ? text.mid(1) : text;
}
} // namespace

QByteArray CommandWords::word(int index) {
    return QByteArray(kWords.at(static_cast<std::size_t>(index)));
}

QByteArray CommandWords::command(int index) {
    return word(index).chopped(1);
}

std::optional<int> CommandWords::readCode(const QByteArray& code) {
    if (code.isEmpty() || code.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : code) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<IrcLine> CommandWords::search(const QByteArray& line) {
    for (int index = 0; index < Count; ++index) {
        const QByteArray searched = word(index);
        const qsizetype at = line.indexOf(searched);
        if (at < 0)
            continue;
        // Only the first occurrence is looked at: when it stands inside the
        // message text, the word is not this line's command.
        const QByteArray before = Cp1251::trimmed(line.left(at));
        if (before.contains(' '))
            continue;

        IrcLine parsed;
        parsed.line = line;
        if (at > 0) {
            parsed.prefixToken = before;
            parsed.prefixText = withoutOneColon(before);
            const qsizetype bang = before.indexOf('!');
            if (bang >= 0) {
                parsed.nick = withoutOneColon(Cp1251::trimmed(before.left(bang)));
            } else {
                // A prefix-less numeric ("433 NICK ...") must stay a numeric reply.
                if (readCode(before.left(3)))
                    continue;
                parsed.nick = before;
            }
        }
        parsed.commandIndex = index;
        parsed.rest = Cp1251::trimmedLeft(line.mid(at + searched.size()));
        return parsed;
    }
    return std::nullopt;
}
