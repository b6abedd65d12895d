#pragma once

// For the end-to-end benchmark: with QUORVEL_PAINT_LOG naming a file, the
// times (monotonic clock, ms) at which conversation text was painted are
// written there when the program ends. Costs one branch otherwise.
class PaintLog {
public:
    static void record();
};
