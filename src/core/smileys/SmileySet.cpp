#include "SmileySet.h"

#include "text/Cp1251.h"
#include "text/Text.h"

int SmileySet::addDefinition(const QByteArray& line, int width, int height) {
    const int picture = int(m_pictures.size());
    m_pictures.append({width, height});
    m_maxWidth = std::max(m_maxWidth, width);
    m_maxHeight = std::max(m_maxHeight, height);
    for (const QByteArray& part : line.split(',')) {
        // ASCII letters only: the length never changes, and a code with other
        // letters matches as written.
        const QByteArray code = Text::asciiUpper(Text::trimmed(part));
        const int index = int(m_entries.size());
        m_entries.append({code, picture});
        if (!code.isEmpty()) {
            // Filed under both letter cases of the first byte, so the scan
            // needs no case mapping for bytes no code begins with.
            const unsigned char upper = static_cast<unsigned char>(code.at(0));
            const unsigned char lower = static_cast<unsigned char>(Text::toLower(code.at(0)));
            m_byFirst[upper].append(index);
            if (lower != upper)
                m_byFirst[lower].append(index);
            for (const unsigned char first : {upper, lower}) {
                if (code.size() == 1) {
                    m_pairs[first].set();
                } else {
                    m_pairs[first].set(static_cast<unsigned char>(code.at(1)));
                    m_pairs[first].set(static_cast<unsigned char>(Text::toLower(code.at(1))));
                }
            }
        }
    }
    return picture;
}

void SmileySet::clear() {
    m_entries.clear();
    m_pictures.clear();
    for (QList<int>& list : m_byFirst)
        list.clear();
    for (std::bitset<256>& pairs : m_pairs)
        pairs.reset();
    m_maxWidth = 0;
    m_maxHeight = 0;
}

QByteArray SmileySet::firstCode(int picture) const {
    for (const Entry& entry : m_entries) {
        if (entry.picture == picture)
            return entry.code;
    }
    return {};
}

std::optional<SmileySet::Match> SmileySet::find(QByteArrayView text, qsizetype from) const {
    const qsizetype size = text.size();
    const char* data = text.data();
    for (qsizetype at = std::max<qsizetype>(from, 0); at < size; ++at) {
        const unsigned char first = static_cast<unsigned char>(data[at]);
        // At the last byte only a one-byte code can start, whose pairs are all set.
        const unsigned char second = at + 1 < size ? static_cast<unsigned char>(data[at + 1]) : 0;
        if (!m_pairs[first].test(second))
            continue;
        const QList<int>& candidates = m_byFirst[first];
        for (const int index : candidates) {
            const QByteArray& code = m_entries.at(index).code;
            if (code.size() > size - at)
                continue;
            qsizetype i = 1;
            while (i < code.size() && Text::toUpper(data[at + i]) == code.at(i))
                ++i;
            if (i == code.size())
                return Match{at, code.size(), m_entries.at(index).picture};
        }
    }
    return std::nullopt;
}

QList<SmileySet::Match> SmileySet::findAll(QByteArrayView text) const {
    QList<Match> matches;
    if (m_entries.isEmpty())
        return matches;
    qsizetype from = 0;
    while (const std::optional<Match> match = find(text, from)) {
        matches.append(*match);
        from = match->start + match->length;
    }
    return matches;
}

QList<QByteArray> SmileySet::definitionLines(const QByteArray& file) {
    // Sets made for older copies are Windows-1251; newer ones UTF-8.
    const QByteArray text = Text::isValidUtf8(file) ? file : Cp1251::toUtf8(file);
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}
