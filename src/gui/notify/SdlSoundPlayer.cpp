#include "notify/SdlSoundPlayer.h"

#include "notify/SoundErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <cmath>
#include <dlfcn.h>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {
// The one player whose hook SDL calls; SDL keeps a single music hook.
QPointer<SdlSoundPlayer> s_current;

void onMusicFinished() {
    // SDL's audio thread: nothing but a post to the main thread.
    if (SdlSoundPlayer* player = s_current.data())
        QMetaObject::invokeMethod(player, "finishedOnMainThread", Qt::QueuedConnection);
}

constexpr int kSlideStepMs = 20;

// Whether an output is worth asking SDL for. Without a sound server or a
// sound card its drivers fail anyway, and the ALSA library says so on
// standard error, which a headless machine should not see.
bool audioOutputExists() {
    if (qEnvironmentVariableIsSet("SDL_AUDIODRIVER") || qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && (QFileInfo::exists(runtime + QStringLiteral("/pulse/native")) ||
                               QFileInfo::exists(runtime + QStringLiteral("/pipewire-0"))))
        return true;
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcm*")}, QDir::System).isEmpty();
}

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// Whether the dynamic loader would find the mixer, without loading it (see
// below why not): in a folder of LD_LIBRARY_PATH or in the loader's cache.
bool mixerLibraryExists() {
    for (const QString& folder : qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(kMixerLibrary)))
            return true;
    QFile cache(QStringLiteral("/etc/ld.so.cache"));
    if (!cache.open(QIODevice::ReadOnly))
        return true; // no cache to ask: let the opening tell
    return cache.readAll().contains(QByteArray(kMixerLibrary) + '\0');
}

// SDL2_mixer is opened at the first sound, not at start: with its decoders
// it brings some forty libraries (synthesizer, sound servers, codecs), about
// 2.5 MB resident in a program that may never make a sound.
struct Mixer {
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_RWFromConstMem) rwFromConstMem = nullptr;
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_HookMusicFinished) hookMusicFinished = nullptr;
    decltype(&Mix_VolumeMusic) volumeMusic = nullptr;
    decltype(&Mix_LoadMUS) loadMus = nullptr;
    decltype(&Mix_LoadMUS_RW) loadMusRw = nullptr;
    decltype(&Mix_PlayMusic) playMusic = nullptr;
    decltype(&Mix_HaltMusic) haltMusic = nullptr;
    decltype(&Mix_FreeMusic) freeMusic = nullptr;
};

template <typename Function> bool resolve(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}

// Loaded once and kept: SDL's threads may still run code of it.
const Mixer* mixer() {
    static const Mixer* const loaded = []() -> const Mixer* {
        void* library = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static Mixer m;
        // The mixer's handle also finds the SDL functions of the library it depends on.
        const bool complete =
            resolve(library, "SDL_InitSubSystem", m.initSubSystem) &&
            resolve(library, "SDL_QuitSubSystem", m.quitSubSystem) &&
            resolve(library, "SDL_RWFromConstMem", m.rwFromConstMem) && resolve(library, "Mix_Init", m.init) &&
            resolve(library, "Mix_Quit", m.quit) && resolve(library, "Mix_OpenAudio", m.openAudio) &&
            resolve(library, "Mix_CloseAudio", m.closeAudio) &&
            resolve(library, "Mix_HookMusicFinished", m.hookMusicFinished) &&
            resolve(library, "Mix_VolumeMusic", m.volumeMusic) && resolve(library, "Mix_LoadMUS", m.loadMus) &&
            resolve(library, "Mix_LoadMUS_RW", m.loadMusRw) && resolve(library, "Mix_PlayMusic", m.playMusic) &&
            resolve(library, "Mix_HaltMusic", m.haltMusic) && resolve(library, "Mix_FreeMusic", m.freeMusic);
        return complete ? &m : nullptr;
    }();
    return loaded;
}
} // namespace

SdlSoundPlayer::SdlSoundPlayer(QObject* parent) : SoundPlayer(parent) {
    m_slide.setInterval(kSlideStepMs);
    connect(&m_slide, &QTimer::timeout, this, [this] {
        m_slideValue += m_slideStep;
        const bool done = m_slideStep >= 0 ? m_slideValue >= m_slideTarget : m_slideValue <= m_slideTarget;
        applyVolume(done ? m_slideTarget : int(std::lround(m_slideValue)));
        if (done)
            m_slide.stop();
    });
    m_tuneRelease.setSingleShot(true);
    connect(&m_tuneRelease, &QTimer::timeout, this, [this] {
        release();
        m_tunePlaying = false;
    });
}

SdlSoundPlayer::~SdlSoundPlayer() {
    if (!m_open)
        return;
    const Mixer& mix = *mixer();
    // Taking the hook away waits for a call SDL may be making.
    mix.hookMusicFinished(nullptr);
    s_current = nullptr;
    release();
    mix.closeAudio();
    mix.quit();
    mix.quitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundPlayer::hasOutput() const {
    if (m_triedOpen)
        return m_open;
    // Looked for once: the devices and the library do not come and go
    // while the program runs, and the idle pass asks four times a second.
    if (!m_outputLookedFor) {
        m_outputSeen = audioOutputExists() && mixerLibraryExists();
        m_outputLookedFor = true;
    }
    return m_outputSeen;
}

bool SdlSoundPlayer::isAvailable() const {
    return const_cast<SdlSoundPlayer*>(this)->open();
}

bool SdlSoundPlayer::open() {
    if (m_triedOpen)
        return m_open;
    m_triedOpen = true;
    const Mixer* mix = audioOutputExists() ? mixer() : nullptr;
    if (!mix || mix->initSubSystem(SDL_INIT_AUDIO) != 0) {
        m_lastError = SoundErrors::Driver;
        return false;
    }
    mix->init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_MOD);
    if (mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        m_lastError = SoundErrors::Init;
        mix->quitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_open = true;
    s_current = this;
    mix->hookMusicFinished(&onMusicFinished);
    return true;
}

bool SdlSoundPlayer::fail(int code) {
    m_lastError = code;
    return false;
}

void SdlSoundPlayer::applyVolume(int volume) {
    m_volume = std::clamp(volume, 0, 100);
    if (m_open)
        mixer()->volumeMusic(m_volume * MIX_MAX_VOLUME / 100);
}

bool SdlSoundPlayer::start(const QString& path, int volume) {
    if (!open())
        return fail(SoundErrors::Init);
    if (m_music)
        return fail(SoundErrors::Handle);
    // Read by the decoder as a file and nothing else; what is not audio
    // fails here without harm.
    Mix_Music* music = mixer()->loadMus(QFile::encodeName(path).constData());
    if (!music)
        return fail(QFile::exists(path) ? SoundErrors::FileFormat : SoundErrors::FileOpen);
    m_music = music;
    m_slide.stop();
    applyVolume(volume);
    if (mixer()->playMusic(music, 1) != 0) {
        release();
        return fail(SoundErrors::Start);
    }
    m_lastError = SoundErrors::Ok;
    return true;
}

void SdlSoundPlayer::release() {
    m_slide.stop();
    if (!m_music)
        return;
    mixer()->haltMusic();
    mixer()->freeMusic(static_cast<Mix_Music*>(m_music));
    m_music = nullptr;
}

void SdlSoundPlayer::stop() {
    m_tuneRelease.stop();
    m_tunePlaying = false;
    release();
}

void SdlSoundPlayer::setVolume(int volume, int fadeMs) {
    volume = std::clamp(volume, 0, 100);
    if (fadeMs <= 0) {
        m_slide.stop();
        applyVolume(volume);
        return;
    }
    m_slideTarget = volume;
    m_slideValue = m_volume;
    m_slideStep = double(volume - m_volume) * kSlideStepMs / fadeMs;
    if (m_slideStep == 0) {
        applyVolume(volume);
        return;
    }
    m_slide.start();
}

bool SdlSoundPlayer::playTune() {
    if (!open() || m_music)
        return fail(SoundErrors::Handle);
    m_tuneData = tuneWave();
    SDL_RWops* data = mixer()->rwFromConstMem(m_tuneData.constData(), int(m_tuneData.size()));
    Mix_Music* music = data ? mixer()->loadMusRw(data, 1) : nullptr;
    if (!music)
        return fail(SoundErrors::FileFormat);
    m_music = music;
    applyVolume(0);
    if (mixer()->playMusic(music, 1) != 0) {
        release();
        return fail(SoundErrors::Start);
    }
    m_tunePlaying = true;
    // Fades in over nine seconds to half the volume.
    setVolume(50, 9000);
    return true;
}

void SdlSoundPlayer::stopTune() {
    if (!m_tunePlaying || !m_music)
        return;
    setVolume(0, 1000);
    // Released once the fade has mostly run, without waiting here.
    m_tuneRelease.start(777);
}

void SdlSoundPlayer::finishedOnMainThread() {
    if (m_tunePlaying) {
        stop();
        return;
    }
    emit finished();
}

QByteArray SdlSoundPlayer::tuneWave() {
    // A little melody in square-ish waves with a soft attack, 22,050 Hz mono.
    constexpr int kRate = 22050;
    struct Note {
        double frequency; // 0: rest
        double beats;
    };
    const Note melody[] = {
        {523.25, 1}, {659.25, 1}, {783.99, 1}, {1046.5, 2}, {987.77, 1}, {783.99, 1}, {659.25, 2},
        {698.46, 1}, {880.0, 1},  {1046.5, 1}, {1174.7, 2}, {1046.5, 1}, {880.0, 1},  {783.99, 2},
        {0, 1},      {659.25, 1}, {783.99, 1}, {1046.5, 1}, {1318.5, 3}, {1046.5, 1}, {1046.5, 4},
    };
    constexpr double kBeat = 0.18; // seconds
    QByteArray samples;
    for (const Note& note : melody) {
        const int count = int(note.beats * kBeat * kRate);
        for (int i = 0; i < count; ++i) {
            double value = 0;
            if (note.frequency > 0) {
                const double t = double(i) / kRate;
                const double phase = std::fmod(t * note.frequency, 1.0);
                const double wave = phase < 0.5 ? 1.0 : -1.0;
                const double envelope = std::min(1.0, i / (0.01 * kRate)) * std::exp(-3.0 * t);
                value = 0.25 * wave * envelope;
            }
            const auto sample = qint16(std::lround(value * 32767));
            samples.append(char(sample & 0xFF)).append(char((sample >> 8) & 0xFF));
        }
    }
    QByteArray wave;
    const auto u32 = [&wave](quint32 v) {
        for (int k = 0; k < 4; ++k)
            wave.append(char((v >> (8 * k)) & 0xFF));
    };
    const auto u16 = [&wave](quint16 v) { wave.append(char(v & 0xFF)).append(char(v >> 8)); };
    wave += "RIFF";
    u32(quint32(36 + samples.size()));
    wave += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    wave += "data";
    u32(quint32(samples.size()));
    return wave + samples;
}
