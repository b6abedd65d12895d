// Server lines to sounds through the whole client: the handlers request,
// the idle pass plays.
#include "ClientFolder.h"
#include "FakeSoundPlayer.h"
#include "app/Client.h"
#include "app/IdlePass.h"
#include "notify/SoundEvents.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// IgnoreRepeat=1 and Highlight=quorvel in the settings decide which cases below make a sound, and
// how many times.
TEST(ClientSounds, EachEventPlaysItsFileOncePerIdleMoment) {
    ClientFolder folder("[Main]\r\nNickname=me\r\nEnableSound=1\r\nIgnoreRepeat=1\r\nHighlight=quorvel\r\n"
                        "[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example:6667\r\n"
                        "[Sounds]\r\nEvent2=snd\\private.wav\r\nEvent3=snd\\highlight.wav\r\nEvent4=snd\\notice.wav\r\n"
                        "Event6=snd\\join.wav\r\nEvent16=snd\\ping.wav\r\n");
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath(QStringLiteral("snd"));
    // One empty file is created for each sound, so every path named in [Sounds] exists.
    for (const char* name : {"private", "highlight", "notice", "join", "ping"}) {
        QFile file(folder.path() + QStringLiteral("/snd/%1.wav").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Client client;
    folder.load(client);
    FakeSoundPlayer player;
    // The player is declared after the client, so it is destroyed first; the player is detached
    // again at the end, before that happens.
    client.setSoundPlayer(&player);

    struct Case {
        QByteArray line;
        const char* file;
    };
    const Case cases[] = {
        {":bob!u@h JOIN :#chat", "join"},
        {":bob!u@h PRIVMSG me :hello", "private"},
        {":bob!u@h PRIVMSG #chat :this quorvel is nice", "highlight"},
        {":bob!u@h NOTICE me :note this", "notice"},
        {"PING :irc.example", "ping"},
    };
    // The client's own JOIN puts it in #chat, so the channel cases apply. Its sound is then played
    // and forgotten, so the first case starts with nothing recorded.
    client.dispatchServerLine(":me!u@h JOIN :#chat");
    client.idlePass()->run();
    player.finish();
    player.started.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.constData());
        // Twice before the program is idle: one sound.
        client.dispatchServerLine(c.line);
        client.dispatchServerLine(c.line);
        // Two dispatches followed by two passes must start exactly one file: the repeat adds
        // nothing, and the second pass finds nothing left to play.
        client.idlePass()->run();
        client.idlePass()->run();
        EXPECT_EQ(player.started,
                  QStringList{folder.path() + QStringLiteral("/snd/%1.wav").arg(QLatin1String(c.file))});
        player.finish();
        player.started.clear();
    }
    // The player is detached before it goes out of scope ahead of the client.
    client.setSoundPlayer(nullptr);
}

} // namespace
