#pragma once

#include <QByteArray>
#include <optional>

// The channel statuses a server knows, highest first: the mode letter that
// grants each and the character shown in front of a member's nick. Servers
// announce them in their 005 reply as PREFIX=(modes)chars; without that the
// classic three hold: op "@", half-op "%" and voice "+".
class NickPrefixes {
public:
    static constexpr int kMaxStatuses = 8;

    NickPrefixes() = default;

    // "(qaohv)~&@%+"; nothing when the text does not have that shape, a
    // status appears twice or there are more than kMaxStatuses.
    static std::optional<NickPrefixes> parse(const QByteArray& value);
    static const NickPrefixes& classic();

    const QByteArray& modes() const { return m_modes; }
    const QByteArray& characters() const { return m_characters; }
    int count() const { return int(m_modes.size()); }

    // -1 when the character or letter names no status.
    // Asked on every comparison while a member list is sorted or searched:
    // a few bytes scanned inline, no library call.
    int rankOfCharacter(char c) const {
        const char* chars = m_characters.constData();
        for (qsizetype i = 0; i < m_characters.size(); ++i)
            if (chars[i] == c)
                return int(i);
        return -1;
    }
    int rankOfMode(char letter) const { return int(m_modes.indexOf(letter)); }
    char characterOfRank(int rank) const { return m_characters.at(rank); }
    bool isPrefixCharacter(char c) const { return rankOfCharacter(c) >= 0; }

    // Status characters at the start of a display text.
    qsizetype prefixLength(const QByteArray& text) const;

    friend bool operator==(const NickPrefixes&, const NickPrefixes&) = default;

private:
    QByteArray m_modes = "ohv";
    QByteArray m_characters = "@%+";
};
