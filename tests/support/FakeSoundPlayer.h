#pragma once

#include "notify/SoundPlayer.h"

#include <QStringList>

// A player that records what it is asked to play; a sound is current until
// the test ends it with finish() or the code stops it.
class FakeSoundPlayer : public SoundPlayer {
public:
    bool isAvailable() const override { return available; }
    bool hasOutput() const override { return available; }
    bool isBusy() const override { return busy; }
    bool start(const QString& path, int volume) override {
        if (!available || busy)
            return false;
        started.append(path);
        volumes.append(volume);
        busy = true;
        return true;
    }
    void stop() override {
        if (busy)
            ++stops;
        busy = false;
        tune = false;
    }
    void setVolume(int volume, int) override { volumes.append(volume); }
    bool playTune() override {
        if (!available || busy)
            return false;
        busy = tune = true;
        return true;
    }
    void stopTune() override { stop(); }
    bool isTunePlaying() const override { return tune; }
    int lastError() const override { return 0; }
    // The sound reaches its end.
    void finish() { emit finished(); }

    bool available = true;
    bool busy = false;
    bool tune = false;
    int stops = 0;
    QStringList started;
    QList<int> volumes;
};
