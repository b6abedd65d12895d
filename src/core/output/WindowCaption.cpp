#include "WindowCaption.h"

namespace WindowCaption {

namespace {
const QByteArray kVersioned = "Quorvel v4.05";

// A target comes from the server; a control character in a title can make
// window managers and task bars show a different text, or none.
QByteArray printable(const QByteArray& text) {
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            result += c;
    return result;
}
} // namespace

QByteArray caption(const Facts& facts) {
    if (facts.activeKind == WindowKind::ChannelListWindow)
        return kVersioned + " [" + QByteArray::number(facts.channelCount) + "@" + printable(facts.serverEntry) + "]";
    const QByteArray target = printable(facts.currentTarget);
    if (target.isEmpty())
        return kVersioned;
    const QByteArray tail =
        " - " + kVersioned + " [" + printable(facts.nickname) + "@" + printable(facts.serverEntry) + "]";
    if (facts.activeKind == WindowKind::ChannelWindow)
        return target + " (" + QByteArray::number(facts.nickCount) + ")" + tail;
    return target + tail;
}

} // namespace WindowCaption
