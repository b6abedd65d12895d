#include "PluginCall.h"

#include <array>
#include <cstring>

namespace {
using Buffer = std::array<unsigned char, PluginCall::kBufferSize>;

void fill(Buffer& buffer, const QByteArray& text) {
    const qsizetype length = std::min<qsizetype>(text.size(), PluginCall::kTextLimit);
    buffer[0] = static_cast<unsigned char>(length);
    std::memcpy(buffer.data() + 1, text.constData(), size_t(length));
    // Plug-ins written for NUL-terminated strings find one after the text.
    std::memset(buffer.data() + 1 + length, 0, size_t(PluginCall::kBufferSize - 1 - length));
}
} // namespace

QByteArray PluginCall::invoke(PluginAnswerFunction answer, const PluginEvent& event) {
    if (!answer)
        return {};
    Buffer result{};
    Buffer message, target, nick, ownNick, command, prefix;
    fill(message, event.message);
    fill(target, event.target);
    fill(nick, event.nick);
    fill(ownNick, event.ownNick);
    fill(command, event.command);
    fill(prefix, event.prefix);
    try {
        answer(result.data(), message.data(), target.data(), nick.data(), ownNick.data(), command.data(),
               prefix.data());
    } catch (...) {
        return {};
    }
    const int length = result[0];
    return asOneLine(QByteArrayView(reinterpret_cast<const char*>(result.data()) + 1, length));
}

QByteArray PluginCall::asOneLine(QByteArrayView answer) {
    qsizetype end = 0;
    while (end < answer.size() && end < kLineLimit) {
        const char c = answer[end];
        if (c == '\r' || c == '\n' || c == '\0')
            break;
        ++end;
    }
    return answer.first(end).toByteArray();
}
