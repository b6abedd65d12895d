// OK of the Options dialog through the whole client: what reaches the
// settings, the file and the running program.
#include "options/OptionsApply.h"
#include "ClientFolder.h"
#include "FakePluginLoader.h"
#include "FakeSoundPlayer.h"
#include "app/Client.h"
#include "config/IniFile.h"
#include "notify/SoundEvents.h"
#include "options/AutostartEntry.h"
#include "options/OptionsModel.h"
#include "output/ColourClass.h"
#include "output/LogRegistry.h"
#include "output/WindowRegistry.h"
#include "plugins/PluginManager.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kSettings = "[Main]\r\nNickname=bob\r\nOneInstance=1\r\nSaveLog=1\r\nLogServerWindow=1\r\n"
                             "SeparateLogs=1\r\nEnableSound=1\r\nPingTime=60\r\nHintDelay=7\r\n"
                             "[IRC-Servers]\r\nServerCount=2\r\nServer1=zeta.example:6667\r\n"
                             "Server2=alpha.example:6667\r\nActiveServer=0\r\n"
                             "[IRC-Channels]\r\nChannelCount=2\r\nChannel1=#zz\r\nChannel2=#aa\r\n"
                             "ActiveChannel=0\r\nHotChannels=0\r\n";

class OptionsApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_config.isValid());
        m_folder.load(m_client);
    }
    OptionsApply::Outcome ok(OptionsModel& model) {
        return OptionsApply::apply(m_client, model, m_autostart, QStringLiteral("/opt/my apps/quorvel"), false);
    }
    IniFile savedFile() {
        EXPECT_TRUE(m_client.save());
        IniFile ini;
        ini.setText(m_folder.savedSettings());
        return ini;
    }

    ClientFolder m_folder{kSettings};
    QTemporaryDir m_config;
    AutostartEntry m_autostart{m_config.path()};
    Client m_client;
};

TEST_F(OptionsApplyTest, EditedIdentityServersAndChannelsReachTheFile) {
    Settings& s = m_client.settings();
    {
        OptionsModel model(s, m_client.language(), true, false);
        // The lists are sorted; the stored active ones stay chosen.
        EXPECT_EQ(model.servers().texts(), (QList<QByteArray>{"alpha.example:6667", "zeta.example:6667"}));
        EXPECT_EQ(model.servers().item(model.servers().current()).text, "zeta.example:6667");
        model.values().nickname = "carol";
        model.values().realName.clear();
        const int added = model.servers().add("irc.example.net:7000");
        model.servers().selectOnly(added);
        const int channel = model.channels().add("quorvel");
        model.channels().setSelected(channel, true);
        model.channels().setCurrent(channel);
        model.highlight().add("carol");
        model.extras().commands = "/join #x\n/away back soon\n";
        EXPECT_FALSE(OptionsApply::needsServerQuestion(m_client, model)) << "not connected";
        ok(model);
    }
    EXPECT_EQ(s.nickname, "carol");
    EXPECT_FALSE(s.realName.isEmpty());
    EXPECT_EQ(s.activeServerEntry(), "irc.example.net:7000");
    EXPECT_EQ(m_client.windows()->caption(0), "irc.example.net");
    EXPECT_EQ(s.channels, (QList<QByteArray>{"#aa", "#quorvel", "#zz"}));
    EXPECT_EQ(s.activeChannel, 1);
    EXPECT_EQ(s.hotChannels, (QList<int>{1, 2}));
    EXPECT_EQ(s.highlight, QList<QByteArray>{"carol"});
    EXPECT_EQ(s.autoexec, (QList<QByteArray>{"/join #x", "/away back soon"}));

    const IniFile ini = savedFile();
    EXPECT_EQ(ini.readString("Main", "Nickname"), "carol");
    EXPECT_EQ(ini.readString("IRC-Servers", "ServerCount"), "3");
    EXPECT_EQ(ini.readString("IRC-Servers", "ActiveServer"), "1");
    EXPECT_EQ(ini.readString("IRC-Servers", "Server2"), "irc.example.net:7000");
    EXPECT_EQ(ini.readString("IRC-Channels", "Channel2"), "#quorvel");
    EXPECT_EQ(ini.readString("IRC-Channels", "HotChannels"), "1,2");

    // What was saved loads back as the dialog left it.
    Client again;
    m_folder.load(again);
    EXPECT_EQ(again.settings().activeServerEntry(), "irc.example.net:7000");
    EXPECT_EQ(again.settings().nickname, "carol");
    EXPECT_EQ(again.settings().autoexec, s.autoexec);
}

TEST_F(OptionsApplyTest, NumbersAreStoredAsTheyWillBeUsedAndProxySwitchesNeedTheirValues) {
    Settings& s = m_client.settings();
    OptionsModel model(s, m_client.language(), true, false);
    model.extras().pingTime = "0";
    model.extras().hintDelay = "0";
    model.extras().autoawayTime = "15";
    model.values().enableSocks = true;
    model.values().socksHost = "proxy.example:x";
    model.values().enableSocksAuth = true;
    model.values().socksUser = "me";
    model.values().socksPass.clear();
    ok(model);
    EXPECT_EQ(s.pingTime, 60);
    EXPECT_EQ(s.hintDelay, 7) << "a load would make 0 a 7: the dialog does it now";
    EXPECT_EQ(s.autoawayTime, 15);
    EXPECT_FALSE(s.enableSocks);
    EXPECT_FALSE(s.enableSocksAuth);
}

TEST_F(OptionsApplyTest, ColoursAndFontChangeOnlyWhenTouched) {
    Settings& s = m_client.settings();
    const ColorScheme before = s.activeScheme;
    {
        OptionsModel model(s, m_client.language(), true, false);
        model.values().fName = "DejaVu Sans Mono";
        // The font fields changed without the font dialog: not touched.
        EXPECT_FALSE(ok(model).coloursApplied);
    }
    EXPECT_EQ(s.activeScheme, before);
    EXPECT_NE(s.fName, "DejaVu Sans Mono");
    {
        OptionsModel model(s, m_client.language(), true, false);
        model.chooseWord("Join");
        model.paletteClicked(3);
        model.values().fName = "DejaVu Sans Mono";
        model.fontChosen();
        EXPECT_TRUE(ok(model).coloursApplied);
    }
    EXPECT_EQ(s.activeScheme[6], "03");
    EXPECT_EQ(s.colorSchemeList.first()[6], "03");
    EXPECT_EQ(s.fName, "DejaVu Sans Mono");
}

TEST_F(OptionsApplyTest, AChosenBuiltInSchemeBecomesTheFilesOwnAndActive) {
    Settings& s = m_client.settings();
    {
        OptionsModel model(s, m_client.language(), true, false);
        const int dark = int(model.schemeNames().indexOf("Quorvel Dark"));
        ASSERT_GT(dark, 0);
        model.selectScheme(dark);
        EXPECT_TRUE(ok(model).coloursApplied);
    }
    EXPECT_EQ(s.activeScheme[SchemeNameEntry], "Quorvel Dark");
    EXPECT_EQ(s.colorSchemeList.size(), 2);
    EXPECT_EQ(s.colorSchemeCount, 2);
    EXPECT_EQ(s.colorSchemeActive, 1);
    // Saved and read back it is an ordinary scheme of the file, offered once.
    const IniFile ini = savedFile();
    EXPECT_EQ(ini.readString("Colors2", "Name"), "Quorvel Dark");
    Client reloaded;
    m_folder.load(reloaded);
    EXPECT_EQ(reloaded.settings().activeScheme[SchemeNameEntry], "Quorvel Dark");
    OptionsModel again(reloaded.settings(), reloaded.language(), true, false);
    EXPECT_EQ(again.schemeNames().count("Quorvel Dark"), 1);
    EXPECT_EQ(again.schemeIndex(), 1);
}

TEST_F(OptionsApplyTest, LogsCloseAsTheirSwitchesTurnOff) {
    Settings& s = m_client.settings();
    LogRegistry* logs = m_client.logs();
    const QByteArray serverLog = m_client.windows()->caption(0) + ".log";
    logs->openLog(serverLog);
    logs->openLog("#chat.log");
    auto isOpen = [&](const QByteArray& name) {
        for (const TLog& log : logs->logs()) {
            if (log.open && log.name == name)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(isOpen(serverLog));
    {
        // Another server in the same OK: the log that closes is the old
        // server window's, named before the tab took the new host.
        OptionsModel model(s, m_client.language(), true, false);
        model.values().logServerWindow = false;
        model.servers().selectOnly(model.servers().add("other.example:6667"));
        ok(model);
    }
    EXPECT_EQ(m_client.windows()->caption(0), "other.example");
    EXPECT_FALSE(isOpen(serverLog));
    EXPECT_TRUE(isOpen("#chat.log"));
    {
        OptionsModel model(s, m_client.language(), true, false);
        model.values().saveLog = false;
        ok(model);
    }
    EXPECT_FALSE(isOpen("#chat.log"));
}

TEST_F(OptionsApplyTest, SoundOneInstanceAndAutostartTakeEffectAtOnce) {
    Settings& s = m_client.settings();
    FakeSoundPlayer player;
    m_client.setSoundPlayer(&player);
    OptionsApply::Outcome outcome;
    {
        OptionsModel model(s, m_client.language(), true, m_autostart.exists());
        EXPECT_FALSE(s.enableSound);
        model.values().enableSound = false;
        model.values().oneInstance = false;
        model.extras().runAtStartup = true;
        outcome = ok(model);
    }
    EXPECT_FALSE(s.enableSound);
    EXPECT_TRUE(outcome.soundToggled);
    EXPECT_TRUE(outcome.oneInstanceChanged);
    // Written at once, before any save at exit.
    IniFile ini;
    ini.setText(m_folder.savedSettings());
    EXPECT_EQ(ini.readString("Main", "OneInstance"), "0");
    ASSERT_TRUE(m_autostart.exists());
    QFile entry(m_autostart.filePath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("\nExec=\"/opt/my apps/quorvel\"\n"));
    entry.close();
    {
        OptionsModel model(s, m_client.language(), true, m_autostart.exists());
        EXPECT_TRUE(model.extras().runAtStartup);
        model.extras().runAtStartup = false;
        outcome = ok(model);
    }
    EXPECT_FALSE(m_autostart.exists());
    EXPECT_FALSE(outcome.oneInstanceChanged);
    EXPECT_FALSE(outcome.soundToggled);
    m_client.setSoundPlayer(nullptr);
}

TEST_F(OptionsApplyTest, PluginFolderStaysWhileAPluginRunsAndDisablingSwitchesThemOff) {
    FakePluginLoader loader;
    loader.add("bot.so", [](const PluginEvent&) { return QByteArray(); });
    m_client.setPluginLoader(&loader);
    // The fake goes before the client: its libraries must be gone by then.
    const auto restore = qScopeGuard([this] {
        m_client.plugins()->unloadAll();
        m_client.setPluginLoader(nullptr);
    });
    const QString folder = m_folder.path() + "/Plugins";
    QFile file(folder + "/bot.so");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_client.plugins()->rescan();
    ASSERT_EQ(m_client.plugins()->entries().size(), 1u);
    m_client.plugins()->toggle(0);
    ASSERT_TRUE(m_client.plugins()->hasEnabledPlugin());

    Settings& s = m_client.settings();
    {
        OptionsModel model(s, m_client.language(), true, false);
        model.values().pluginPath = "Other";
        ok(model);
    }
    EXPECT_EQ(s.pluginPath, "Plugins\\");
    EXPECT_TRUE(m_client.plugins()->hasEnabledPlugin());
    {
        OptionsModel model(s, m_client.language(), true, false);
        model.values().disablePlugins = true;
        ok(model);
    }
    EXPECT_TRUE(s.disablePlugins);
    EXPECT_FALSE(m_client.plugins()->hasEnabledPlugin());
    EXPECT_EQ(loader.unloads, QStringList{"bot.so"});
    {
        OptionsModel model(s, m_client.language(), true, false);
        model.values().pluginPath = "Other";
        ok(model);
    }
    EXPECT_EQ(s.pluginPath, "Other\\");
    EXPECT_TRUE(m_client.plugins()->entries().empty());
}

TEST_F(OptionsApplyTest, FileTransferSettingsAreStoredAsTheyWillBeUsed) {
    Settings& s = m_client.settings();
    {
        OptionsModel model(s, m_client.language(), true, false);
        model.values().dccPath = " ..\\Incoming\\ ";
        model.values().dccPorts = " 5000-5010 ";
        model.values().dccAddress = " 203.0.113.4 ";
        model.values().dccAutoGetMaxMB = -3;
        ok(model);
    }
    // Stored as typed, but the folder it names stays below the program folder.
    EXPECT_EQ(s.dccPath, "..\\Incoming\\");
    EXPECT_TRUE(QFileInfo(m_folder.path() + "/__/Incoming").isDir());
    EXPECT_EQ(s.dccPorts, "5000-5010");
    EXPECT_EQ(s.dccAddress, "203.0.113.4");
    EXPECT_EQ(s.dccAutoGetMaxMB, 0);
    const IniFile saved = savedFile();
    EXPECT_EQ(saved.readString("Main", "DccPorts"), "5000-5010");
}

TEST(AutostartEntry, ExecValueStartsThePathAndNothingElse) {
    struct Case {
        QString path;
        QString exec;
    };
    const Case cases[] = {
        {QStringLiteral("/usr/bin/quorvel"), QStringLiteral("\"/usr/bin/quorvel\"")},
        {QStringLiteral("/home/a b/quorvel"), QStringLiteral("\"/home/a b/quorvel\"")},
        {QStringLiteral("/x/\"$(rm -rf ~)`id`/q"), QStringLiteral("\"/x/\\\\\"\\\\$(rm -rf ~)\\\\`id\\\\`/q\"")},
        {QStringLiteral("/x/100%/q"), QStringLiteral("\"/x/100%%/q\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutostartEntry::execValue(c.path), c.exec) << c.path.toStdString();

    // A line break would start keys of its own: no entry is written.
    QTemporaryDir config;
    const AutostartEntry entry(config.path());
    EXPECT_FALSE(entry.create(QStringLiteral("/x\nExec=evil\nX=/quorvel")));
    EXPECT_FALSE(entry.exists());
    EXPECT_TRUE(entry.create(QStringLiteral("/usr/bin/quorvel")));
    EXPECT_TRUE(entry.exists());
}

} // namespace
