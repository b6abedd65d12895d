/*
 * Parses a server's PREFIX announcement into a status table, provides the classic table, and
 * measures the run of status characters at the start of a display text.
 */
#include "output/NickPrefixes.h"

std::optional<NickPrefixes> NickPrefixes::parse(const QByteArray& value) {
    if (!value.startsWith('('))
        return std::nullopt;
    // The modes run from after "(" to the first ")" and the characters follow it: "(ov)@+" gives
    // modes "ov" and characters "@+".
    const qsizetype close = value.indexOf(')');
    if (close < 0)
        return std::nullopt;
    NickPrefixes prefixes;
    prefixes.m_modes = value.mid(1, close - 1);
    prefixes.m_characters = value.mid(close + 1);
    if (prefixes.m_modes.size() != prefixes.m_characters.size() || prefixes.m_modes.size() > kMaxStatuses)
        return std::nullopt;
    // A repeated mode or character fails because indexOf returns its first place, which differs
    // from i for the second copy.
    for (qsizetype i = 0; i < prefixes.m_modes.size(); ++i) {
        const char mode = prefixes.m_modes.at(i);
        const char character = prefixes.m_characters.at(i);
        // A blank, a colon or a control byte as a status would break the
        // names reply it appears in.
        if (static_cast<unsigned char>(mode) <= ' ' || static_cast<unsigned char>(character) <= ' ' ||
            character == ':' || prefixes.m_modes.indexOf(mode) != i || prefixes.m_characters.indexOf(character) != i)
            return std::nullopt;
    }
    return prefixes;
}

const NickPrefixes& NickPrefixes::classic() {
    // Default-constructed, so it holds "ohv" and "@%+".
    static const NickPrefixes prefixes;
    return prefixes;
}

qsizetype NickPrefixes::prefixLength(const QByteArray& text) const {
    qsizetype i = 0;
    // Stops at the first byte that is not a status character: "@+bob" gives 2, and an empty text
    // gives 0.
    while (i < text.size() && isPrefixCharacter(text.at(i)))
        ++i;
    return i;
}
