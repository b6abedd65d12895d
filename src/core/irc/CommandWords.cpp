#include "irc/CommandWords.h"

#include "text/Text.h"

#include <array>

namespace {
constexpr std::array<QByteArrayView, CommandWords::Count> kWords = {
    "PRIVMSG ", "NOTICE ", "JOIN ", "NICK ", "MODE ", "QUIT ", "PART ", "KICK ", "TOPIC ", "INVITE ", "PING ",
};

} // namespace

QByteArray CommandWords::word(int index) {
    return kWords.at(static_cast<std::size_t>(index)).toByteArray();
}

QByteArray CommandWords::command(int index) {
    return word(index).chopped(1);
}

std::optional<int> CommandWords::readCode(QByteArrayView code) {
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
        const QByteArrayView searched = kWords[static_cast<std::size_t>(index)];
        // A word counts only where it begins a token: hosts and cloaks are
        // chosen by other users, and "user/PING " in a prefix is no command.
        qsizetype at = line.indexOf(searched);
        while (at > 0 && line.at(at - 1) != ' ')
            at = line.indexOf(searched, at + 1);
        if (at < 0)
            continue;
        // Only the first occurrence is looked at: when it stands inside the
        // message text, the word is not this line's command.
        // Pieces are cut as views and copied once each.
        const QByteArrayView before = Text::trimmedView(QByteArrayView(line).first(at));
        if (before.contains(' '))
            continue;

        IrcLine parsed;
        parsed.line = line;
        if (at > 0) {
            const qsizetype bang = before.indexOf('!');
            // A prefix-less numeric ("433 NICK ...") must stay a numeric reply.
            if (bang < 0 && readCode(before.first(std::min<qsizetype>(3, before.size()))))
                continue;
            parsed.prefixToken = before;
            parsed.prefixText = before.startsWith(':') ? before.sliced(1) : before;
            if (bang >= 0) {
                const QByteArrayView nick = Text::trimmedView(before.first(bang));
                parsed.nick = (nick.startsWith(':') ? nick.sliced(1) : nick).toByteArray();
            } else {
                parsed.nick = before.toByteArray();
            }
        }
        parsed.commandIndex = index;
        parsed.rest = Text::trimmedLeftView(QByteArrayView(line).sliced(at + searched.size())).toByteArray();
        return parsed;
    }
    return std::nullopt;
}
