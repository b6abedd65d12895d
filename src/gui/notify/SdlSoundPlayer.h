#pragma once

#include "notify/SoundPlayer.h"

#include <QByteArray>
#include <QTimer>

// The sound player on SDL2_mixer: one music channel for files and the tune.
// SDL calls its end-of-music hook on its audio thread; the hook only posts
// to the main thread, where everything else happens. The library and the
// audio device are opened when first needed: the first sound, or the first
// question whether sound is available.
class SdlSoundPlayer : public SoundPlayer {
    Q_OBJECT
public:
    explicit SdlSoundPlayer(QObject* parent = nullptr);
    ~SdlSoundPlayer() override;

    bool isAvailable() const override;
    bool hasOutput() const override;
    bool isBusy() const override { return m_music != nullptr; }
    bool start(const QString& path, int volume) override;
    void stop() override;
    void setVolume(int volume, int fadeMs = 0) override;
    bool playTune() override;
    void stopTune() override;
    bool isTunePlaying() const override { return m_tunePlaying; }
    int lastError() const override { return m_lastError; }

    // The tune as a WAV file: a short melody of our own, made at run time.
    static QByteArray tuneWave();

    // SDL's hook posts here.
    Q_INVOKABLE void finishedOnMainThread();

private:
    // Opens the library and the device on the first call; whether they are open.
    bool open();
    bool fail(int code);
    void applyVolume(int volume);
    void release();

    bool m_triedOpen = false;
    mutable bool m_outputLookedFor = false;
    mutable bool m_outputSeen = false;
    bool m_open = false;
    void* m_music = nullptr; // Mix_Music*
    QByteArray m_tuneData;   // must outlive the music read from it
    bool m_tunePlaying = false;
    int m_lastError = 0;
    // Volume slides are done in steps on the main thread.
    QTimer m_slide;
    int m_volume = 100;
    int m_slideTarget = 100;
    double m_slideStep = 0;
    double m_slideValue = 100;
    QTimer m_tuneRelease;
};
