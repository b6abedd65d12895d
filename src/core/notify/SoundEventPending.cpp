#include "notify/SoundEventPending.h"

#include <algorithm>

namespace {
std::size_t indexOf(SoundEvent event) {
    return static_cast<std::size_t>(event);
}
} // namespace

void SoundEventPending::request(SoundEvent event) {
    m_pending.at(indexOf(event)) = true;
}

void SoundEventPending::withdraw(SoundEvent event) {
    m_pending.at(indexOf(event)) = false;
}

bool SoundEventPending::isPending(SoundEvent event) const {
    return m_pending.at(indexOf(event));
}

bool SoundEventPending::take(SoundEvent event) {
    bool& flag = m_pending.at(indexOf(event));
    const bool was = flag;
    flag = false;
    return was;
}

bool SoundEventPending::isEmpty() const {
    return std::none_of(m_pending.begin(), m_pending.end(), [](bool pending) { return pending; });
}
