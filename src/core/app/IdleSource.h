#pragma once

#include <cstdint>

// How long the user has left keyboard and mouse alone, anywhere on the
// desktop. The desktop-specific part lives with the window system layer.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    // Milliseconds since the last input; 0 where the desktop does not tell.
    virtual std::uint64_t idleMilliseconds() = 0;
    // Whether the desktop tells at all (the setting is useless otherwise).
    virtual bool isAvailable() const = 0;
};

// The desktop tells nothing: never idle, so never away by itself.
class NoIdleSource : public IdleSource {
public:
    std::uint64_t idleMilliseconds() override { return 0; }
    bool isAvailable() const override { return false; }
};
