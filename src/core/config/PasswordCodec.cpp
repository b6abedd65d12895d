#include "PasswordCodec.h"

#include <array>

namespace {

const std::array<int, 256>& symbolValues() {
    static const std::array<int, 256> values = [] {
        std::array<int, 256> v{};
        v.fill(0);
        const QByteArray& a = PasswordCodec::alphabet();
        for (int i = 0; i < a.size(); ++i)
            v[static_cast<unsigned char>(a.at(i))] = i;
        return v;
    }();
    return values;
}

} // namespace

const QByteArray& PasswordCodec::alphabet() {
    static const QByteArray symbols = "XNLkQ8/q+aK6sGlnhUHY7WuxCA4TcSyMJroPbjt2wOpm3fz1vZ50IiDed9RBEgVF";
    return symbols;
}

QByteArray PasswordCodec::encode(const QByteArray& password) {
    const QByteArray& a = alphabet();
    QByteArray out;
    out.reserve((password.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < password.size(); i += 3) {
        const qsizetype n = qMin<qsizetype>(3, password.size() - i);
        quint32 group = 0;
        for (qsizetype k = 0; k < 3; ++k) {
            group <<= 8;
            if (k < n)
                group |= static_cast<unsigned char>(password.at(i + k));
        }
        // n bytes carry 8n bits, which take n+1 symbols; the rest is padding.
        for (qsizetype k = 0; k < 4; ++k) {
            if (k <= n)
                out.append(a.at((group >> (18 - 6 * k)) & 0x3F));
            else
                out.append('=');
        }
    }
    return out;
}

QByteArray PasswordCodec::decode(const QByteArray& text) {
    QByteArray padded = text;
    while (padded.size() % 4 != 0)
        padded.append('=');
    const auto& values = symbolValues();
    QByteArray out;
    for (qsizetype i = 0; i < padded.size(); i += 4) {
        quint32 bits = 0;
        int bitCount = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            const char c = padded.at(i + k);
            if (c == '=')
                continue;
            bits = (bits << 6) | quint32(values[static_cast<unsigned char>(c)]);
            bitCount += 6;
        }
        // Whole bytes only, most significant first, as standard base64 does.
        for (int left = bitCount; left >= 8; left -= 8)
            out.append(char((bits >> (left - 8)) & 0xFF));
    }
    return out;
}
