/*
 * Waiting here polls a condition while running the event loop in 5 ms slices, so socket and
 * process signals still arrive.
 */
#include "WaitFor.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        runFor(5);
    }
    return true;
}

void spinEventLoop(int ms) {
    runFor(ms);
}
