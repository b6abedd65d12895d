#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One audio channel shared by event sounds, the Options dialog's preview and
// the About box's tune. The platform's implementation lives with the window
// system layer; tests use a fake.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when no audio output could be had: nothing ever plays. May
    // open the audio library and the device to find out.
    virtual bool isAvailable() const = 0;
    // What is known without opening anything: false when there is no
    // output device or sound server, the audio library is missing, or an
    // opening has failed. Cheap enough for every idle pass.
    virtual bool hasOutput() const = 0;
    // A sound or the tune is current (playing, or finished but not yet
    // handled).
    virtual bool isBusy() const = 0;
    // Starts an audio file (MP3, OGG, WAV, tracker modules) at `volume`
    // 0..100, only when nothing is current. False on failure, with
    // lastError() telling why.
    virtual bool start(const QString& path, int volume) = 0;
    // Stops and releases what is current.
    virtual void stop() = 0;
    // The current channel's volume, 0..100, moved over `fadeMs`.
    virtual void setVolume(int volume, int fadeMs = 0) = 0;
    // The About box's tune, faded in; only when nothing is current.
    virtual bool playTune() = 0;
    // Fades the tune out and releases it, without waiting here.
    virtual void stopTune() = 0;
    virtual bool isTunePlaying() const = 0;
    // The code of the last failure (see SoundErrors).
    virtual int lastError() const = 0;

signals:
    // The current sound reached its end; delivered on the main thread.
    void finished();
};
