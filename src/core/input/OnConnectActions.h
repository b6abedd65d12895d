#pragma once

#include "input/StartupQueue.h"

#include <QByteArray>
#include <QList>
#include <functional>

struct Settings;

// What a connection does once the server has registered it: identify to
// NickServ, run the start-up commands (before or after the joins) and join
// the hot channels, the first of them last so that it ends up addressed.
class OnConnectActions {
public:
    struct Calls {
        std::function<void(const QByteArray&)> sendLine;   // unconverted, not shown
        std::function<void(const QByteArray&)> runCommand; // through the command interpreter
        std::function<void(const QByteArray&)> setCurrentTarget;
        // SASL logged in already: NickServ is not asked again.
        bool loggedIn = false;
    };

    static constexpr int kDelayStepMs = 500;

    static QList<StartupQueue::Item> build(const Settings& settings, const Calls& calls);
    // A start-up command without its "%DELAY%" markers (any case) and how many there were.
    static QByteArray withoutDelays(const QByteArray& line, int* delays);
};
