#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// The fuzzer's bytes read front to back: single bytes for choices, then
// stretches of text. Reading past the end gives zeros and empty text, so
// every input, however short, is a valid one.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size);

    quint8 byte();
    bool bit(quint8 flags, int index) const { return (flags >> index) & 1; }
    // At most `count` bytes.
    QByteArray take(qsizetype count);
    QByteArray rest();
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};
