#include "FuzzInput.h"

FuzzInput::FuzzInput(const std::uint8_t* data, std::size_t size)
    : m_bytes(reinterpret_cast<const char*>(data), qsizetype(size)) {}

quint8 FuzzInput::byte() {
    return m_pos < m_bytes.size() ? static_cast<quint8>(m_bytes[m_pos++]) : 0;
}

QByteArray FuzzInput::take(qsizetype count) {
    const QByteArray part = m_bytes.mid(m_pos, count);
    m_pos += part.size();
    return part;
}

QByteArray FuzzInput::rest() {
    return take(remaining());
}
