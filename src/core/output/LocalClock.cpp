#include "output/LocalClock.h"

QDateTime LocalClock::now() {
    // Main thread only, like everything that prints.
    static qint64 second = std::numeric_limits<qint64>::min();
    static int offset = 0;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    if (msecs / 1000 != second) {
        second = msecs / 1000;
        offset = QDateTime::fromMSecsSinceEpoch(second * 1000).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset);
}
