#pragma once

#include <QByteArrayView>
#include <vector>

// Positions in a UTF-8 text and in its QString (UTF-16 units), both ways,
// for the display edge: the core counts bytes, Qt's text layout units. An
// ASCII text maps one to one and costs nothing.
class Utf16Positions {
public:
    explicit Utf16Positions(QByteArrayView utf8);

    // The unit where the character holding `byteOffset` starts (clamped).
    qsizetype unitAt(qsizetype byteOffset) const;
    // The byte where the character at unit `unit` starts (clamped).
    qsizetype byteAt(qsizetype unit) const;
    bool isIdentity() const { return m_units.empty(); }

private:
    qsizetype m_bytes = 0;
    qsizetype m_unitCount = 0;
    // Per byte, its unit; one more entry for the end. Empty for ASCII.
    std::vector<int> m_units;
    // Per unit, the byte its character starts at. Empty for ASCII.
    std::vector<int> m_byteOfUnit;
};
