#pragma once

// The events a sound can be chosen for. The values are positions in every list
// of events (settings keys Event1..Event20, the Options dialog's list), so the
// order is fixed.
enum class SoundEvent : int {
    ChannelMessage = 0,
    PrivateMessage = 1,
    Highlight = 2,
    Notice = 3,
    WindowFlashing = 4,
    Join = 5,
    Nick = 6,
    Mode = 7,
    Quit = 8,
    Part = 9,
    Kick = 10,
    Topic = 11,
    Invite = 12,
    CtcpRequest = 13,
    CtcpSoundRequest = 14,
    PingPong = 15,
    Connect = 16,
    Disconnect = 17,
    DccSendRequest = 18,
    IgnoredMessage = 19,
};

inline constexpr int SoundEventCount = 20;

// The event's name as lists show it.
inline const char* soundEventName(int event) {
    static const char* const names[SoundEventCount] = {
        "Channel message", "Private message", "Highlight",        "Notice event",     "Window flashing",
        "Join event",      "Nick event",      "Mode event",       "Quit event",       "Part event",
        "Kick event",      "Topic event",     "Invite event",     "CTCP request",     "CTCP SOUND request",
        "Ping? Pong!",     "Connect event",   "Disconnect event", "DCC SEND request", "Ignored message",
    };
    return event >= 0 && event < SoundEventCount ? names[event] : "";
}
