#include "irc/CommandWords.h"

#include "text/Text.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>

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

namespace {
// A word is taken only where no blank-separated token but the prefix stands
// before it, so it can begin no later than the second token. Looking further
// only finds words that are refused, and numeric replies, which have no word
// at all, would be read whole once per word.
qsizetype commandReach(const QByteArray& line) {
    const qsizetype n = line.size();
    const char* d = line.constData();
    qsizetype i = 0;
    while (i < n && static_cast<unsigned char>(d[i]) <= ' ')
        ++i;
    while (i < n && d[i] != ' ')
        ++i;
    while (i < n && static_cast<unsigned char>(d[i]) <= ' ')
        ++i;
    return i;
}
} // namespace

std::optional<IrcLine> CommandWords::search(const QByteArray& line) {
    // A word counts only where it begins a token (hosts and cloaks are chosen
    // by other users, and "user/PING " in a prefix is no command), so only the
    // token starts within reach are tried, usually two.
    const qsizetype reach = commandReach(line);
    const char* d = line.constData();
    QVarLengthArray<qsizetype, 8> starts;
    for (qsizetype i = 0; i <= reach && i < line.size(); ++i)
        if (i == 0 || d[i - 1] == ' ')
            starts.append(i);
    for (int index = 0; index < Count; ++index) {
        const QByteArrayView searched = kWords[static_cast<std::size_t>(index)];
        qsizetype at = -1;
        for (const qsizetype start : starts) {
            if (start + searched.size() <= line.size() &&
                std::memcmp(d + start, searched.data(), std::size_t(searched.size())) == 0) {
                at = start;
                break;
            }
        }
        if (at < 0)
            continue;
        // Only the first place of a word is looked at: when nothing but the
        // prefix stands before it, it is this line's command; a numeric
        // prefix below refuses it. Pieces are cut as views and copied once each.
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
