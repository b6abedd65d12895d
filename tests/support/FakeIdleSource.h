#pragma once

#include "app/IdleSource.h"

// A desktop whose idle time the test sets.
class FakeIdleSource : public IdleSource {
public:
    std::uint64_t idleMilliseconds() override { return idle; }
    bool isAvailable() const override { return true; }
    std::uint64_t idle = 0;
};
