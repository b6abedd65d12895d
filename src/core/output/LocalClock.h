#pragma once

#include <QDateTime>

// The local time for stamping lines, cheap enough to ask for every line.
// Asking the system for local time looks at the time zone data each time;
// here that happens once per second, and the time in between is the UTC time
// at the offset found then.
class LocalClock {
public:
    static QDateTime now();
};
