#include "notify/SoundEvents.h"
#include "FakeSoundPlayer.h"
#include "config/Settings.h"
#include "notify/SoundEventPending.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SoundEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_program.isValid());
        QDir(m_program.path()).mkpath(QStringLiteral("snd"));
        for (const char* name : {"join.wav", "msg.wav", "flash.wav"}) {
            QFile file(m_program.filePath(QStringLiteral("snd/") + QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_settings.enableSound = true;
        m_settings.sounds[size_t(SoundEvent::Join)] = "snd\\join.wav";
        m_settings.sounds[size_t(SoundEvent::ChannelMessage)] = "snd\\msg.wav";
        m_settings.sounds[size_t(SoundEvent::WindowFlashing)] = "snd\\flash.wav";
        m_events.setPlayer(&m_player);
        m_events.setFrame({[this] { return m_otherInFront; }, [this] { return m_inTray; }});
    }
    QString file(const char* name) const { return m_program.filePath(QStringLiteral("snd/") + QLatin1String(name)); }

    QTemporaryDir m_program;
    Settings m_settings;
    SoundEventPending m_pending;
    FakeSoundPlayer m_player;
    bool m_otherInFront = false;
    bool m_inTray = false;
    SoundEvents m_events{m_settings, m_pending, m_program.path()};
};

TEST_F(SoundEventsTest, RequestsBetweenTwoIdleMomentsPlayOnce) {
    m_pending.request(SoundEvent::ChannelMessage);
    m_pending.request(SoundEvent::ChannelMessage);
    m_events.processRequests();
    EXPECT_EQ(m_player.started, QStringList{file("msg.wav")});
    EXPECT_TRUE(m_pending.isEmpty());
    m_player.finish();
    EXPECT_FALSE(m_player.isBusy()) << "the end of a sound frees the channel";
    m_events.processRequests();
    EXPECT_EQ(m_player.started.size(), 1);
}

TEST_F(SoundEventsTest, RequestsAreConsumedWhateverPlays) {
    struct Case {
        const char* name;
        bool enable;
        QByteArray path;
        bool available;
    };
    const Case cases[] = {
        {"sound switched off", false, "snd\\join.wav", true}, {"no file chosen", true, "", true},
        {"file missing", true, "snd\\gone.wav", true},        {"a folder is no file", true, "snd", true},
        {"no audio output", true, "snd\\join.wav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_player.started.clear();
        m_settings.enableSound = c.enable;
        m_settings.sounds[size_t(SoundEvent::Join)] = c.path;
        m_player.available = c.available;
        m_pending.request(SoundEvent::Join);
        m_events.processRequests();
        EXPECT_TRUE(m_player.started.isEmpty());
        EXPECT_FALSE(m_pending.isPending(SoundEvent::Join));
    }
}

TEST_F(SoundEventsTest, IgnoreRepeatDropsOrCutsOffWhatArrivesWhileASoundPlays) {
    for (const bool ignoreRepeat : {true, false}) {
        SCOPED_TRACE(ignoreRepeat);
        m_player.stop();
        m_player.started.clear();
        m_player.stops = 0;
        m_settings.ignoreRepeat = ignoreRepeat;
        m_events.playNow(SoundEvent::Join);
        m_events.playNow(SoundEvent::Join);
        EXPECT_EQ(m_player.started.size(), ignoreRepeat ? 1 : 2);
        EXPECT_EQ(m_player.stops, ignoreRepeat ? 0 : 1);
    }
    // The About tune is never cut off by an event sound.
    m_player.stop();
    m_player.started.clear();
    m_player.playTune();
    m_events.playNow(SoundEvent::Join);
    EXPECT_TRUE(m_player.started.isEmpty());
}

TEST_F(SoundEventsTest, StoredPathsPointBelowTheProgramFolderOrAreUsedAsTheyAre) {
    const QString program = m_program.path();
    EXPECT_EQ(m_events.resolvePath("snd\\join.wav"), program + "/snd/join.wav");
    EXPECT_EQ(m_events.resolvePath("C:\\snd\\join.wav"), QStringLiteral("C:\\snd\\join.wav"));
    EXPECT_EQ(m_events.resolvePath("/usr/share/sounds/x.ogg"), QStringLiteral("/usr/share/sounds/x.ogg"));
    EXPECT_EQ(m_events.resolvePath("x"), QStringLiteral("x"));
}

TEST_F(SoundEventsTest, WindowFlashingOnlyWithAnotherWindowInFront) {
    struct Case {
        const char* name;
        bool flashWindow;
        bool otherInFront;
        bool inTray;
        bool flashes;
    };
    const Case cases[] = {
        {"our window in front", true, false, false, false},
        {"another window in front", true, true, false, true},
        {"hidden in the tray", true, true, true, false},
        {"switched off", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_player.stop();
        m_player.started.clear();
        m_events.stopFlashing();
        m_settings.flashWindow = c.flashWindow;
        m_otherInFront = c.otherInFront;
        m_inTray = c.inTray;
        int flashes = 0;
        QObject context;
        QObject::connect(&m_events, &SoundEvents::flashRequested, &context, [&] { ++flashes; });
        m_pending.request(SoundEvent::WindowFlashing);
        m_events.processRequests();
        EXPECT_FALSE(m_pending.isPending(SoundEvent::WindowFlashing));
        EXPECT_EQ(m_player.started.size(), c.flashes ? 1 : 0);
        EXPECT_EQ(m_events.isFlashing(), c.flashes);
        for (int tick = 0; tick < 6; ++tick)
            m_events.flashTick();
        EXPECT_EQ(flashes, c.flashes ? 4 : 0) << "four flashes over two seconds";
        EXPECT_FALSE(m_events.isFlashing());
    }
}

TEST_F(SoundEventsTest, SwitchingSoundOffStopsWhatPlays) {
    m_events.playNow(SoundEvent::Join);
    ASSERT_TRUE(m_player.isBusy());
    m_events.setSoundEnabled(m_settings, false);
    EXPECT_FALSE(m_settings.enableSound);
    EXPECT_FALSE(m_player.isBusy());
    m_events.playNow(SoundEvent::Join);
    EXPECT_FALSE(m_player.isBusy());
}

} // namespace
