#pragma once

#include "notify/SoundEvent.h"

#include <array>

// Handlers only ask for a sound; it is played later, when the program is idle.
// Any number of requests for one event between two idle moments play it once.
class SoundEventPending {
public:
    void request(SoundEvent event);
    void withdraw(SoundEvent event);
    bool isPending(SoundEvent event) const;
    // Clears the flag and tells whether it was set, so a request is served once.
    bool take(SoundEvent event);
    bool isEmpty() const;

private:
    std::array<bool, SoundEventCount> m_pending{};
};
