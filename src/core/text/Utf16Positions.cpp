/*
 * Builds, once per text, lookup tables between UTF-8 byte offsets and UTF-16 unit positions, then
 * answers each query in either direction by clamping and indexing. For ASCII text both tables stay
 * empty and each query returns its clamped argument.
 */
#include "Utf16Positions.h"

#include "text/Text.h"

#include <algorithm>

Utf16Positions::Utf16Positions(QByteArrayView utf8) : m_bytes(utf8.size()), m_unitCount(utf8.size()) {
    if (Text::isAscii(utf8))
        return;
    m_units.resize(size_t(m_bytes) + 1);
    m_byteOfUnit.reserve(size_t(m_bytes) + 1);
    int unit = 0;
    int start = 0;
    for (qsizetype i = 0; i < m_bytes; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80) {
            start = int(i);
            // As QString::fromUtf8 reads it: one unit per character, two
            // beyond the first plane; a stray byte reads as one U+FFFD.
            m_units[size_t(i)] = unit;
            m_byteOfUnit.push_back(start);
            ++unit;
            // A lead byte 0xF0..0xF4 counts as a surrogate pair, and both of its units map back to
            // the same start byte. For example, "aé😀" (7 bytes) gives byteOfUnit 0,1,3,3,7 and a
            // unit count of 4.
            if (c >= 0xF0 && c <= 0xF4) {
                m_byteOfUnit.push_back(start);
                ++unit;
            }
        } else {
            m_units[size_t(i)] = m_units[size_t(start)];
        }
    }
    m_units[size_t(m_bytes)] = unit;
    m_byteOfUnit.push_back(int(m_bytes));
    m_unitCount = unit;
}

qsizetype Utf16Positions::unitAt(qsizetype byteOffset) const {
    byteOffset = std::clamp<qsizetype>(byteOffset, 0, m_bytes);
    return m_units.empty() ? byteOffset : m_units[size_t(byteOffset)];
}

qsizetype Utf16Positions::byteAt(qsizetype unit) const {
    unit = std::clamp<qsizetype>(unit, 0, m_unitCount);
    return m_byteOfUnit.empty() ? unit : m_byteOfUnit[size_t(unit)];
}
