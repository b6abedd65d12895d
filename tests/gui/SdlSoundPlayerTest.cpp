// The SDL player on SDL's dummy audio driver, which consumes sound at the
// pace a device would, so ends of playback arrive as they would.
#include "notify/SdlSoundPlayer.h"
#include "WaitFor.h"
#include "notify/SoundErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Builds a silent WAV by taking the first 44 bytes of the tune as the header and rewriting its two
// size fields. For 150 ms the data part is 150 × 22050 / 1000 = 3307 samples (integer division),
// or 6614 bytes. The RIFF size field then becomes 36 + 6614 = 6650.
QByteArray silentWave(int milliseconds) {
    const QByteArray tune = SdlSoundPlayer::tuneWave();
    // The tune's header with a data part of the given length (22,050 Hz,
    // 16-bit mono).
    const qsizetype dataBytes = qsizetype(milliseconds) * 22050 / 1000 * 2;
    QByteArray wave = tune.left(44);
    // Writes v in little-endian order into the four bytes starting at `at`, as WAV size fields are
    // stored.
    const auto put32 = [&wave](qsizetype at, quint32 v) {
        for (int k = 0; k < 4; ++k)
            wave[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    put32(4, quint32(36 + dataBytes));
    put32(40, quint32(dataBytes));
    return wave + QByteArray(dataBytes, '\0');
}

class SdlPlayer : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every player in the suite opens the dummy driver
    // unless a test changes the variable.
    static void SetUpTestSuite() { qputenv("SDL_AUDIODRIVER", "dummy"); }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions returning void.
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

bool mixerLoaded() {
    // RTLD_NOLOAD returns a handle only if the library is already loaded and never loads it. The
    // dlclose drops the reference this call added.
    void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

// The library and the forty it brings are a few megabytes resident: a player
// that never plays must not load them.
TEST_F(SdlPlayer, OpensTheLibraryOnlyWhenSoundIsWanted) {
    // Once loaded, the library stays in the process, so after another test has played, this check
    // cannot show anything.
    if (mixerLoaded())
        GTEST_SKIP() << "an earlier test in this process opened it";
    SdlSoundPlayer player;
    player.setVolume(30);
    // Asking whether there is an output must not by itself load the mixer library.
    EXPECT_TRUE(player.hasOutput()) << "the dummy driver is an output";
    EXPECT_FALSE(mixerLoaded()) << "made, set up and asked for its output, nothing played";
    ASSERT_TRUE(player.isAvailable());
    EXPECT_TRUE(mixerLoaded());
}

// The tool bar asks at every idle pass; the answer must be no wherever a
// sound could not play.
TEST_F(SdlPlayer, NoOutputWithoutADeviceOrAfterAFailedOpening) {
    struct Case {
        const char* name;
        // Unset lets SDL try its own drivers, which on a machine without a sound card or sound
        // server finds none.
        const char* driver; // SDL_AUDIODRIVER; null: unset
        bool opened;        // isAvailable() asked first
        bool output;
    };
    const Case cases[] = {
        {"no driver, sound server or sound card", nullptr, false, false},
        {"a driver SDL does not have, before opening", "no-such-driver", false, true},
        {"a driver SDL does not have, after opening", "no-such-driver", true, false},
    };
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray savedDriver = qgetenv("SDL_AUDIODRIVER");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedPulse = qgetenv("PULSE_SERVER");
    // An empty runtime directory and no PULSE_SERVER keep the first case from finding a sound
    // server.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qunsetenv("PULSE_SERVER");
    // Sound device nodes are not regular files, so QDir::System is needed to list the pcm entries.
    const bool soundCard =
        !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcm*")}, QDir::System).isEmpty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.driver && soundCard)
            continue; // this machine has a sound card
        if (c.driver)
            qputenv("SDL_AUDIODRIVER", c.driver);
        else
            qunsetenv("SDL_AUDIODRIVER");
        SdlSoundPlayer player;
        if (c.opened) {
            EXPECT_FALSE(player.isAvailable());
        }
        // With an unknown driver, hasOutput is true until an opening has been tried, and false
        // once isAvailable has failed.
        EXPECT_EQ(player.hasOutput(), c.output);
        // The file is written again on each pass to the same path in the fixture's directory.
        EXPECT_FALSE(player.start(write("s.wav", silentWave(50)), 100)) << "nothing plays either way";
    }
    // Restores the environment for later tests, including the dummy driver that SetUpTestSuite
    // set.
    qputenv("SDL_AUDIODRIVER", savedDriver);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (!savedPulse.isEmpty())
        qputenv("PULSE_SERVER", savedPulse);
}

TEST_F(SdlPlayer, PlaysAFileAndTellsItsEndOnTheMainThread) {
    SdlSoundPlayer player;
    ASSERT_TRUE(player.isAvailable()) << "the dummy driver opens";
    bool onMainThread = false;
    int ends = 0;
    QObject::connect(&player, &SoundPlayer::finished, [&] {
        ++ends;
        // Records whether the end of playback was reported on the thread that owns the application
        // object rather than on an audio thread.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    ASSERT_TRUE(player.start(write("short.wav", silentWave(150)), 80));
    EXPECT_TRUE(player.isBusy());
    // While the first sound plays, a second start is refused instead of being queued or mixed.
    EXPECT_FALSE(player.start(write("other.wav", silentWave(150)), 80)) << "one channel at a time";
    ASSERT_TRUE(waitFor([&] { return ends == 1; }, 5000));
    EXPECT_TRUE(onMainThread);
    // stop after the end has been reported still leaves the player idle.
    player.stop();
    EXPECT_FALSE(player.isBusy());
}

TEST_F(SdlPlayer, FilesThatAreNotAudioFailWithoutHarm) {
    SdlSoundPlayer player;
    ASSERT_TRUE(player.isAvailable());
    struct Case {
        const char* name;
        QString path;
        int error;
    };
    // A missing file fails on opening, while a file with text or with no bytes fails on its
    // format, whatever the extension.
    const Case cases[] = {
        {"text", write("notes.wav", "this is not a sound at all\n"), SoundErrors::FileFormat},
        {"missing", m_dir.filePath(QStringLiteral("gone.wav")), SoundErrors::FileOpen},
        {"empty", write("empty.ogg", ""), SoundErrors::FileFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(player.start(c.path, 100));
        EXPECT_FALSE(player.isBusy());
        EXPECT_EQ(player.lastError(), c.error);
        EXPECT_FALSE(SoundErrors::text(player.lastError()).isEmpty());
    }
    // A WAV cut off in its data either plays what there is or fails; either
    // way the channel comes free again.
    const QByteArray truncated = silentWave(500).left(44 + 1001);
    // The cut WAV holds 1001 data bytes, although its header still claims 500 ms, which is 22,050
    // bytes. The odd count also splits the last 16-bit sample.
    if (player.start(write("cut.wav", truncated), 100)) {
        spinEventLoop(100);
        player.stop();
    }
    EXPECT_FALSE(player.isBusy());
    // A failed or cut-short start must not leave the player unusable for the next file.
    EXPECT_TRUE(player.start(write("fine.wav", silentWave(50)), 100)) << "still usable";
}

TEST_F(SdlPlayer, TheTuneFadesInAndIsReleasedAfterItsFadeOut) {
    SdlSoundPlayer player;
    ASSERT_TRUE(player.isAvailable());
    ASSERT_TRUE(player.playTune());
    EXPECT_TRUE(player.isTunePlaying());
    // While the tune plays, ordinary sounds are refused.
    EXPECT_FALSE(player.start(write("x.wav", silentWave(50)), 100)) << "no sound over the tune";
    player.stopTune();
    // stopTune starts a fade-out, and the player counts as busy until that ends.
    EXPECT_TRUE(player.isBusy()) << "still fading out";
    ASSERT_TRUE(waitFor([&] { return !player.isBusy(); }, 3000));
    EXPECT_FALSE(player.isTunePlaying());
}

// Known codes run up to 42; 43 and any negative code give the same fallback text.
TEST(SoundErrors, CodesOutsideTheTableAreUnknown) {
    EXPECT_EQ(SoundErrors::text(0), "All is OK");
    EXPECT_EQ(SoundErrors::text(38), "The channel is a \"decoding channel\"");
    EXPECT_EQ(SoundErrors::text(42), "Unavailable speaker");
    EXPECT_EQ(SoundErrors::text(43), "Unknown error");
    EXPECT_EQ(SoundErrors::text(-1), "Unknown error");
}

} // namespace
