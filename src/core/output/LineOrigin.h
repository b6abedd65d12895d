#pragma once

#include <QtGlobal>

// Where the server line being handled comes from in time: the server's own
// time for it (server-time), and whether it is history played back by a
// bouncer or the server, which is shown and logged but alerts nobody. Lines
// the program prints on its own have no origin.
struct LineOrigin {
    qint64 timeMs = -1; // milliseconds since the epoch; -1: now
    bool replayed = false;

    bool hasTime() const { return timeMs >= 0; }
};
