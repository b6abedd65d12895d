/*
 * Tests loading a Settings value from an INI file and saving it back. The SettingsFile fixture
 * points SettingsStore at a file in a temporary program folder, with an environment whose computer
 * name is read from a member at call time. Most tests write a file, call roundTrip to load it and
 * save it unchanged, and then inspect either the loaded fields or the rewritten file through
 * IniFile. entriesOf and entriesIn turn saved text into ordered section, key and value triples, so
 * a test can compare the exact keys and order that a save produces.
 */
#include "config/SettingsStore.h"
#include "config/FontStyleString.h"
#include "config/IniFile.h"
#include "config/PasswordCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One key line of a saved file together with its section. The defaulted equality lets whole lists
// of entries be compared with EXPECT_EQ.
struct Entry {
    QByteArray section;
    QByteArray key;
    QByteArray value;
    bool operator==(const Entry&) const = default;
};

// Lets gtest print an entry as [section] key=value when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << '[' << e.section.constData() << "] " << e.key.constData() << '=' << e.value.constData();
}

// The key lines of a saved file, in file order.
QList<Entry> entriesOf(const QByteArray& text) {
    QList<Entry> entries;
    QByteArray section;
    // Splits on LF and chops a trailing CR, so either line end parses the same way. A line
    // starting with '[' sets the section for the key lines after it. Any other line containing '='
    // is split at its first '='.
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.startsWith('['))
            section = l.mid(1, l.indexOf(']') - 1);
        else if (l.contains('='))
            entries.append({section, l.left(l.indexOf('=')), l.mid(l.indexOf('=') + 1)});
    }
    return entries;
}

// Keeps the entries of one section in their file order.
QList<Entry> entriesIn(const QList<Entry>& all, const QByteArray& section) {
    QList<Entry> out;
    for (const Entry& e : all) {
        if (e.section == section)
            out.append(e);
    }
    return out;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_program.isValid());
        m_file = m_program.filePath("quorvel.ini");
        m_environment.programFolder = m_program.path();
        // The lambda reads m_computerName when load calls it, not when the fixture is set up, so a
        // test can change the name between loads.
        m_environment.computerName = [this] { return m_computerName; };
        m_environment.defaultFCharset = 1;
    }

    void writeFile(const QByteArray& content) {
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }
    QByteArray fileText() const {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    Settings load() const { return SettingsStore::load(m_file, m_environment); }
    // Load, save unchanged, and give back what the file then says.
    IniFile roundTrip(const QByteArray& content, Settings* loaded = nullptr) {
        writeFile(content);
        const Settings s = load();
        // Hands the loaded settings out before saving, so a test can check both what was read and,
        // through the returned IniFile, what was written back.
        if (loaded)
            *loaded = s;
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value; after a failed save the test goes on against the old file.
        EXPECT_TRUE(SettingsStore::save(m_file, s));
        IniFile ini(m_file);
        EXPECT_TRUE(ini.load());
        return ini;
    }

    QTemporaryDir m_program;
    QString m_file;
    SettingsEnvironment m_environment;
    QByteArray m_computerName = "testhost";
};

TEST_F(SettingsFile, NoFileGivesDefaultsAndSavesEveryWrittenKey) {
    const Settings s = load();
    EXPECT_EQ(s.servers, QList<QByteArray>{"localhost:6667"});
    EXPECT_EQ(s.serverCount, 1);
    EXPECT_EQ(s.activeServer, 0);
    // serverHost gives the host part of the active entry, without the port.
    EXPECT_EQ(s.serverHost(), "localhost");
    EXPECT_EQ(s.channels, QList<QByteArray>{"#general"});
    EXPECT_EQ(s.channelCount, 1);
    ASSERT_EQ(s.colorSchemeList.size(), 1);
    EXPECT_EQ(s.colorSchemeList.at(0), Settings::defaultColorScheme());
    // Index 19 of a colour scheme holds its name. Indices 0 to 18 hold the 19 colours that are
    // written as ColorIndex1 to ColorIndex19.
    EXPECT_EQ(s.activeScheme[19], "Quorvel");
    // No file is a new user's first run: the computer's name, and Options
    // opens at start.
    EXPECT_TRUE(s.firstRun);
    EXPECT_EQ(s.nickname, "testhost");
    // Loading alone creates the default log and plugin folders below the program folder.
    EXPECT_TRUE(QFileInfo(m_program.filePath("Logs")).isDir());
    EXPECT_TRUE(QFileInfo(m_program.filePath("Plugins")).isDir());

    ASSERT_TRUE(SettingsStore::save(m_file, s));
    const QByteArray text = fileText();
    EXPECT_TRUE(text.startsWith("[Main]\r\n"));
    // The replace removes every CR LF pair, so any LF left over would be a bare line end.
    EXPECT_FALSE(QByteArray(text).replace("\r\n", "").contains('\n')) << "a new file has CR LF line ends";
    const QList<Entry> all = entriesOf(fileText());

    // The full Main section, in the exact order a new file gets it. FirstRun is written as 0 even
    // though the loaded value says this is a first run, and Email takes whatever a default
    // Settings holds.
    const QList<Entry> expectedMain = {
        {"Main", "ColorScheme", "2"},
        {"Main", "Input", "1"},
        {"Main", "FirstRun", "0"},
        {"Main", "AutoConnect", "0"},
        {"Main", "UseSSL", "0"},
        {"Main", "ToolBar", "0"},
        {"Main", "AutoScroll", "1"},
        {"Main", "AutoJoin", "0"},
        {"Main", "SaveLog", "0"},
        {"Main", "Rejoin", "0"},
        {"Main", "Reconnect", "0"},
        {"Main", "ShowJoinQuit", "0"},
        {"Main", "ShowAddress", "1"},
        {"Main", "GiveFocus", "1"},
        {"Main", "EnableSocks", "0"},
        {"Main", "EnableSocksAuth", "0"},
        {"Main", "PingServer", "0"},
        {"Main", "NickServerPass", "0"},
        {"Main", "EnablePlugin", "0"},
        {"Main", "AllowQuitMessage", "1"},
        {"Main", "AllowRun", "0"},
        {"Main", "SeparateLogs", "1"},
        {"Main", "Autoaway", "0"},
        {"Main", "ChangeNick", "0"},
        {"Main", "EnableAutoaway", "0"},
        {"Main", "AutoSelection", "1"},
        {"Main", "Timestamp", "0"},
        {"Main", "FlashWindow", "0"},
        {"Main", "HighlightCase", "0"},
        {"Main", "EnableSound", "0"},
        {"Main", "IgnoreRepeat", "1"},
        {"Main", "ExecuteBefore", "0"},
        {"Main", "Tabbed", "1"},
        {"Main", "AutoPrivate", "1"},
        {"Main", "AutoFocusPrivate", "0"},
        {"Main", "AutoGet", "0"},
        {"Main", "OneInstance", "1"},
        {"Main", "DisableDCC", "0"},
        {"Main", "DisableCTCP", "0"},
        {"Main", "DisablePrivate", "0"},
        {"Main", "DisablePlugins", "0"},
        {"Main", "ToTray", "0"},
        {"Main", "XMinimize", "0"},
        {"Main", "PopupNever", "0"},
        {"Main", "PopupAlways", "0"},
        {"Main", "PopupTrayOnly", "1"},
        {"Main", "PopupNoFocus", "0"},
        {"Main", "PopupAll", "1"},
        {"Main", "PopupActive", "0"},
        {"Main", "PopupInactive", "0"},
        {"Main", "PopupPrivateOnly", "0"},
        {"Main", "AlwaysOnTop", "0"},
        {"Main", "ConfirmExit", "1"},
        {"Main", "LogServerWindow", "0"},
        {"Main", "Wordwrap", "1"},
        {"Main", "HackerMode", "0"},
        {"Main", "TimeMask", "hh:mm:ss"},
        {"Main", "PluginPath", "Plugins\\"},
        {"Main", "LogPath", "Logs\\"},
        {"Main", "QuoteMask", "%s,"},
        {"Main", "SocksHost", ""},
        {"Main", "SocksUser", ""},
        {"Main", "SocksPass", ""},
        {"Main", "Highlight", ""},
        {"Main", "Ignore", ""},
        {"Main", "Nickname", "testhost"},
        {"Main", "Email", Settings().email},
        {"Main", "RealName", "Flubbit Dull"},
        {"Main", "QuitMessage", Settings::defaultQuitMessage()},
        {"Main", "AutoNick", "%nick%_away"},
        {"Main", "AutoawayMsg", "I'm away"},
        {"Main", "FName", "Lucida Console"},
        {"Main", "FStyle", "[B...]"},
        {"Main", "Maximized", "0"},
        {"Main", "Width", "610"},
        {"Main", "Height", "400"},
        {"Main", "Left", "10"},
        {"Main", "Top", "10"},
        {"Main", "FSize", "9"},
        {"Main", "HighlightType", "0"},
        {"Main", "UsersWidth", "150"},
        {"Main", "SoundVolume", "100"},
        {"Main", "ForeColor", "-1"},
        {"Main", "BackColor", "-1"},
        {"Main", "Encoding", "0"},
        {"Main", "Opacity", "255"},
        {"Main", "PingTime", "60"},
        {"Main", "AutoawayTime", "10"},
        {"Main", "HintDelay", "7"},
        {"Main", "DefaultPort", "1717"},
        {"Main", "PacketSize", "2"},
        {"Main", "FCharset", "1"},
        {"Main", "Pass", ""},
        {"Main", "Language", "unknown"},
        {"Main", "ColorSchemeCount", "1"},
        {"Main", "ColorSchemeActive", "0"},
        {"Main", "LastBots", ""},
        {"Main", "LastInterface", ""},
        {"Main", "SSLVerify", "1"},
        {"Main", "SSLFingerprints", ""},
        {"Main", "SaslUser", ""},
        {"Main", "SaslPass", ""},
        {"Main", "SslClientCert", ""},
        {"Main", "StsPolicies", ""},
        {"Main", "FloodProtection", "1"},
        {"Main", "NativePopups", "0"},
        {"Main", "SpellCheck", "1"},
        {"Main", "DccPath", "Downloads\\"},
        {"Main", "DccPorts", ""},
        {"Main", "DccAddress", ""},
        {"Main", "DccAutoGetMaxMB", "0"},
    };
    EXPECT_EQ(entriesIn(all, "Main"), expectedMain);

    const char* colours[] = {"01", "11", "09", "00", "15", "00", "00", "00", "00", "00",
                             "08", "00", "00", "00", "07", "00", "09", "13", "04"};
    // After Main come one colour scheme section, twenty empty sound events, the server list, the
    // channel list and the empty start-up command data, in that order. The list counts and active
    // positions are written before the entries they describe.
    QList<Entry> expectedRest;
    for (int k = 0; k < 19; ++k)
        expectedRest.append({"Colors1", "ColorIndex" + QByteArray::number(k + 1), colours[k]});
    expectedRest.append({"Colors1", "Name", "Quorvel"});
    for (int n = 1; n <= 20; ++n)
        expectedRest.append({"Sounds", "Event" + QByteArray::number(n), ""});
    expectedRest.append({"IRC-Servers", "ServerCount", "1"});
    expectedRest.append({"IRC-Servers", "ActiveServer", "0"});
    expectedRest.append({"IRC-Servers", "Server1", "localhost:6667"});
    expectedRest.append({"IRC-Channels", "HotChannels", ""});
    expectedRest.append({"IRC-Channels", "ChannelCount", "1"});
    expectedRest.append({"IRC-Channels", "ActiveChannel", "0"});
    expectedRest.append({"IRC-Channels", "Channel1", "#general"});
    expectedRest.append({"Autoexec", "Data", ""});
    EXPECT_EQ(all.mid(expectedMain.size()), expectedRest);

    // Never-written keys stay out of a new file.
    for (const char* key :
         {"ReconnectTime", "MiddleCloseTab", "ProgressColor", "ESCMinimize", "TrayBlinking", "ChipTune"})
        EXPECT_FALSE(text.contains(QByteArray(key) + "=")) << key;

    // And what was written reads back as the same settings.
    const Settings again = load();
    // The saved file is loaded again, and the lists, the scheme and the quit message must come
    // back equal to the first load.
    EXPECT_EQ(again.servers, s.servers);
    EXPECT_EQ(again.serverCount, 1);
    EXPECT_EQ(again.colorSchemeList, s.colorSchemeList);
    EXPECT_EQ(again.quitMessage, s.quitMessage);
}

// Keys that load reads but save never writes, keys that load does not know, comments and whole
// unknown sections all stay where they were. Only Nickname, a written key, takes the new value.
TEST_F(SettingsFile, UnknownLinesAndNeverWrittenKeysSurviveASave) {
    const QByteArray original = "; hand-written notes\r\n"
                                "[Main]\r\n"
                                "ReconnectTime=5\r\n"
                                "MiddleCloseTab=1\r\n"
                                "ProgressColor=$FF\r\n"
                                "ESCMinimize=1\r\n"
                                "TrayBlinking=0\r\n"
                                "ChipTune=1\r\n"
                                "FutureOption=keep me\r\n"
                                "Nickname=joe\r\n"
                                "[Custom]\r\n"
                                "; a comment\r\n"
                                "Thing=1\r\n";
    writeFile(original);
    Settings s = load();
    EXPECT_EQ(s.reconnectTime, 5);
    EXPECT_TRUE(s.middleCloseTab);
    // "$FF" is read as hexadecimal, giving 255.
    EXPECT_EQ(s.progressColor, 255);
    EXPECT_TRUE(s.escMinimize);
    EXPECT_FALSE(s.trayBlinking);
    EXPECT_TRUE(s.chipTune);
    // Changing them in memory does not reach the file.
    s.reconnectTime = 99;
    s.middleCloseTab = false;
    s.chipTune = false;
    s.nickname = "ann";
    ASSERT_TRUE(SettingsStore::save(m_file, s));

    const QByteArray text = fileText();
    EXPECT_TRUE(text.startsWith("; hand-written notes\r\n[Main]\r\nReconnectTime=5\r\nMiddleCloseTab=1\r\n"
                                "ProgressColor=$FF\r\nESCMinimize=1\r\nTrayBlinking=0\r\nChipTune=1\r\n"
                                "FutureOption=keep me\r\nNickname=ann\r\n"))
        << text.left(400).constData();
    EXPECT_TRUE(text.contains("[Custom]\r\n; a comment\r\nThing=1\r\n"));
}

// A count of 0 discards Server1 and Server2 and falls back to the single default server. On save
// the stale Server2 key is deleted, so it cannot reappear at the next load.
TEST_F(SettingsFile, ServerCountZeroIgnoresTheEntries) {
    Settings s;
    const IniFile ini = roundTrip("[IRC-Servers]\r\nServerCount=0\r\nActiveServer=1\r\n"
                                  "Server1=irc.one:6667\r\nServer2=irc.two:6667\r\n",
                                  &s);
    EXPECT_EQ(s.servers, QList<QByteArray>{"localhost:6667"});
    EXPECT_EQ(s.serverCount, 1);
    EXPECT_EQ(s.activeServer, 0);
    EXPECT_EQ(ini.readString("IRC-Servers", "ServerCount"), "1");
    EXPECT_EQ(ini.readString("IRC-Servers", "Server1"), "localhost:6667");
    EXPECT_FALSE(ini.hasKey("IRC-Servers", "Server2")) << "beyond the list: removed, or it comes back";
}

// The empty Server2 is skipped and the list closes up, but serverCount keeps the stored 3.
// ActiveServer 1 then indexes the compacted list and picks the third stored entry. The save
// renumbers the two entries and removes Server3.
TEST_F(SettingsFile, EmptyServerEntryLeavesNoGap) {
    Settings s;
    const IniFile ini = roundTrip("[IRC-Servers]\r\nServerCount=3\r\nActiveServer=1\r\n"
                                  "Server1=irc.one:6667\r\nServer2=\r\nServer3=irc.three:7000\r\n",
                                  &s);
    EXPECT_EQ(s.servers, (QList<QByteArray>{"irc.one:6667", "irc.three:7000"}));
    EXPECT_EQ(s.serverCount, 3);
    EXPECT_EQ(s.serverHost(), "irc.three");
    EXPECT_EQ(ini.readString("IRC-Servers", "ServerCount"), "3");
    EXPECT_EQ(ini.readString("IRC-Servers", "Server1"), "irc.one:6667");
    EXPECT_EQ(ini.readString("IRC-Servers", "Server2"), "irc.three:7000");
    EXPECT_FALSE(ini.hasKey("IRC-Servers", "Server3"));
}

// A saved list loads back as it was saved: no key past it survives to add a
// ghost entry at the next start.
TEST_F(SettingsFile, SavedListsLoadBackUnchanged) {
    struct Case {
        const char* name;
        QByteArray file;
        QList<QByteArray> servers;
        QList<QByteArray> channels;
    };
    const Case cases[] = {
        {"only the second of two",
         "[IRC-Servers]\r\nServerCount=2\r\nServer2=b:6667\r\n"
         "[IRC-Channels]\r\nChannelCount=2\r\nChannel2=#b\r\n",
         {"b:6667"},
         {"#b"}},
        {"an empty entry in the middle",
         "[IRC-Servers]\r\nServerCount=3\r\nServer1=a:1\r\nServer2=\r\nServer3=c:3\r\n"
         "[IRC-Channels]\r\nChannelCount=3\r\nChannel1=#a\r\nChannel2=\r\nChannel3=#c\r\n",
         {"a:1", "c:3"},
         {"#a", "#c"}},
        {"keys in another letter case",
         "[IRC-Servers]\r\nServerCount=2\r\nserver2=b:6667\r\n"
         "[irc-channels]\r\nChannelCount=2\r\nCHANNEL2=#b\r\n",
         {"b:6667"},
         {"#b"}},
    };
    // Each case round-trips once, then loads the rewritten file and saves it again. The second
    // file must equal the first byte for byte, which would fail if any key beyond the renumbered
    // list were left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings first;
        roundTrip(c.file, &first);
        EXPECT_EQ(first.servers, c.servers);
        EXPECT_EQ(first.channels, c.channels);
        const QByteArray saved = fileText();
        const Settings second = load();
        EXPECT_EQ(second.servers, c.servers);
        EXPECT_EQ(second.channels, c.channels);
        ASSERT_TRUE(SettingsStore::save(m_file, second));
        EXPECT_EQ(fileText(), saved) << "a second save changes nothing";
    }
}

// Channel3 lies beyond a count of 2 and is not read. A count of 2147483647 still finds Server7,
// and nothing is added for the positions in between.
TEST_F(SettingsFile, ListCountsLimitWhatIsRead) {
    Settings s;
    roundTrip("[IRC-Channels]\r\nChannelCount=2\r\nChannel1=#a\r\nChannel2=#b key\r\nChannel3=#c\r\n"
              "[IRC-Servers]\r\nServerCount=2147483647\r\nServer1=one:1\r\nServer7=seven:7\r\n",
              &s);
    EXPECT_EQ(s.channels, (QList<QByteArray>{"#a", "#b key"}));
    EXPECT_EQ(s.servers, (QList<QByteArray>{"one:1", "seven:7"})) << "a huge count reads what is there";
}

TEST_F(SettingsFile, HugeCountsReadTheEntriesThatAreThere) {
    // The last possible position is present, so the count cannot be cut down
    // to the highest key; only the keys in the file may be walked.
    Settings s;
    const IniFile ini = roundTrip("[IRC-Servers]\r\nServerCount=2147483647\r\n"
                                  "Server2147483647=last:9\r\n"
                                  "Server01=not-server1:0\r\n" // another key name than Server1
                                  "server2=two:2\r\n"
                                  "Server2=second-spelling:0\r\n" // the first of a name counts
                                  "Server1=one:1\r\n"
                                  "Server3=\r\n"
                                  "[IRC-Channels]\r\nChannelCount=2147483647\r\nChannel2147483647=#last\r\n",
                                  &s);
    // Keys are matched by their exact number in any letter case. The first of two spellings wins,
    // Server01 is not position 1, and the empty Server3 is skipped, leaving the entries 1, 2 and
    // 2147483647 in that order. After the save they become Server1 to Server3, while Server01
    // stays as an unknown key.
    EXPECT_EQ(s.servers, (QList<QByteArray>{"one:1", "two:2", "last:9"}));
    EXPECT_EQ(s.channels, QList<QByteArray>{"#last"});
    EXPECT_EQ(s.serverCount, 2147483647);
    EXPECT_EQ(ini.readString("IRC-Servers", "Server3"), "last:9");
    EXPECT_EQ(ini.readString("IRC-Servers", "Server01"), "not-server1:0");
}

TEST_F(SettingsFile, LongServerListRoundTrips) {
    // Far more entries than anyone keeps, still well inside the size limit.
    constexpr int count = 20000;
    // ActiveServer is zero-based, so 19999 selects the 20000th entry.
    QByteArray content = "[IRC-Servers]\r\nServerCount=" + QByteArray::number(count) + "\r\nActiveServer=19999\r\n";
    QList<QByteArray> servers;
    for (int n = 1; n <= count; ++n) {
        servers.append("irc" + QByteArray::number(n) + ":6667");
        content += "Server" + QByteArray::number(n) + "=" + servers.last() + "\r\n";
    }
    Settings s;
    const IniFile ini = roundTrip(content, &s);
    EXPECT_EQ(s.servers, servers);
    EXPECT_EQ(s.serverHost(), "irc20000");
    EXPECT_EQ(ini.readString("IRC-Servers", "Server20000"), "irc20000:6667");
    // Counting the entry suffix shows exactly 20000 server lines after the save.
    EXPECT_EQ(fileText().count(":6667\r\n"), count) << "every entry in place, none added";
}

TEST_F(SettingsFile, OversizedFileGivesDefaultsAndIsLeftAlone) {
    // MaxFileSize bytes of filler push the file over the limit. Load then ignores even the
    // Nickname line and gives the default nickname, and save refuses to write, so the file stays
    // byte for byte as it was.
    const QByteArray original = "[Main]\r\nNickname=joe\r\n[Junk]\r\n" + QByteArray(IniFile::MaxFileSize, 'x') + "\r\n";
    writeFile(original);
    Settings s = load();
    EXPECT_EQ(s.nickname, "Quorvel");
    s.nickname = "ann";
    EXPECT_FALSE(SettingsStore::save(m_file, s));
    EXPECT_EQ(fileText(), original);
}

// An active position is kept only when it indexes the two-entry list. 1 stays, while 2, 5 and
// negative values become 0. "x" is unreadable and gives 0, and "0x1" reads as hexadecimal 1.
TEST_F(SettingsFile, ActivePositionsOutsideTheListBecomeZero) {
    struct Case {
        const char* activeServer;
        const char* activeChannel;
        int server;
        int channel;
    };
    const Case cases[] = {{"1", "1", 1, 1}, {"2", "5", 0, 0}, {"-1", "-3", 0, 0}, {"x", "0x1", 0, 1}};
    for (const Case& c : cases) {
        writeFile(QByteArray("[IRC-Servers]\r\nServerCount=2\r\nServer1=a:1\r\nServer2=b:2\r\nActiveServer=") +
                  c.activeServer + "\r\n[IRC-Channels]\r\nChannelCount=2\r\nChannel1=#a\r\nChannel2=#b\r\n" +
                  "ActiveChannel=" + c.activeChannel + "\r\n");
        const Settings s = load();
        EXPECT_EQ(s.activeServer, c.server) << c.activeServer;
        EXPECT_EQ(s.activeChannel, c.channel) << c.activeChannel;
    }
}

// Each case names an int member through a pointer to member, so one loop covers many keys. The
// written flag says whether the save writes the corrected number or leaves the stored text, as
// with ReconnectTime, which is read but never written. For example, "0x1E" and "$1e" both read as
// 30, and "abc" falls back to 60.
TEST_F(SettingsFile, CorrectedValuesAreWrittenBackCorrected) {
    struct Case {
        const char* key;
        const char* stored;
        int Settings::*member;
        int expected;
        bool written;
    };
    const Case cases[] = {
        {"HintDelay", "0", &Settings::hintDelay, 7, true},
        {"HintDelay", "100", &Settings::hintDelay, 7, true},
        {"HintDelay", "99", &Settings::hintDelay, 99, true},
        {"SoundVolume", "-1", &Settings::soundVolume, 100, true},
        {"SoundVolume", "0", &Settings::soundVolume, 0, true},
        {"PacketSize", "5", &Settings::packetSize, 2, true},
        {"PacketSize", "0", &Settings::packetSize, 0, true},
        {"DefaultPort", "70000", &Settings::defaultPort, 1717, true},
        {"DefaultPort", "0", &Settings::defaultPort, 1717, true},
        {"DefaultPort", "65535", &Settings::defaultPort, 65535, true},
        {"Encoding", "6", &Settings::encoding, 0, true},
        {"Encoding", "5", &Settings::encoding, 5, true},
        {"ForeColor", "16", &Settings::foreColor, -1, true},
        {"ForeColor", "-2", &Settings::foreColor, -1, true},
        {"ForeColor", "15", &Settings::foreColor, 15, true},
        {"BackColor", "16", &Settings::backColor, -1, true},
        {"BackColor", "0", &Settings::backColor, 0, true},
        {"PingTime", "0x1E", &Settings::pingTime, 30, true},
        {"PingTime", "abc", &Settings::pingTime, 60, true},
        {"PingTime", "$1e", &Settings::pingTime, 30, true},
        {"ColorSchemeCount", "51", &Settings::colorSchemeCount, 1, true},
        {"ColorSchemeCount", "0", &Settings::colorSchemeCount, 1, true},
        {"Opacity", "128", &Settings::opacity, 128, true},
        {"ReconnectTime", "0", &Settings::reconnectTime, 21, false},
        {"ReconnectTime", "-4", &Settings::reconnectTime, 21, false},
    };
    for (const Case& c : cases) {
        Settings s;
        const IniFile ini = roundTrip(QByteArray("[Main]\r\n") + c.key + "=" + c.stored + "\r\n", &s);
        // s.*c.member reads the field that the case names from the loaded settings.
        EXPECT_EQ(s.*c.member, c.expected) << c.key << "=" << c.stored;
        const QByteArray inFile = ini.readString("Main", c.key);
        EXPECT_EQ(inFile, c.written ? QByteArray::number(c.expected) : QByteArray(c.stored))
            << c.key << "=" << c.stored;
    }
}

// Section and key names match in any letter case. ColorSchemeActive 3 lies outside the two schemes
// and becomes 0. Keys that a scheme lacks take the default value and are written out, and Colors3,
// past the count, is left in the file and not loaded.
TEST_F(SettingsFile, ColourSchemesAndTheActiveOne) {
    Settings s;
    const IniFile ini = roundTrip("[Main]\r\nColorSchemeCount=2\r\nColorSchemeActive=3\r\n"
                                  "[Colors1]\r\nName=Dark\r\nColorIndex1=00\r\n"
                                  "[colors2]\r\nname=Light\r\nColorIndex19=12\r\n"
                                  "[Colors3]\r\nName=Beyond the count\r\n",
                                  &s);
    EXPECT_EQ(s.colorSchemeActive, 0);
    ASSERT_EQ(s.colorSchemeList.size(), 2);
    ColorScheme dark = Settings::defaultColorScheme();
    dark[0] = "00";
    dark[19] = "Dark";
    ColorScheme light = Settings::defaultColorScheme();
    light[18] = "12";
    light[19] = "Light";
    EXPECT_EQ(s.colorSchemeList.at(0), dark);
    EXPECT_EQ(s.colorSchemeList.at(1), light);
    EXPECT_EQ(s.activeScheme, dark);
    EXPECT_EQ(ini.readString("Colors2", "ColorIndex2"), "11") << "defaults are written out";
    EXPECT_EQ(ini.readString("Colors2", "ColorIndex19"), "12");
    EXPECT_EQ(ini.readString("Colors3", "Name"), "Beyond the count");
    EXPECT_EQ(ini.readString("Main", "ColorSchemeActive"), "0");

    // ColorSchemeActive 1 selects the second scheme, so activeScheme takes its name. A ColorScheme
    // mode of 7 is kept as stored.
    writeFile("[Main]\r\nColorSchemeCount=2\r\nColorSchemeActive=1\r\nColorScheme=7\r\n[Colors2]\r\nName=Light\r\n");
    const Settings second = load();
    EXPECT_EQ(second.activeScheme[19], "Light");
    EXPECT_EQ(second.colorScheme, 7) << "an unknown mode is kept";
}

// A style string that fromString rejects is rewritten as the all-off "[....]", and a valid one is
// written back unchanged. A style set in memory through toString reaches the file as well.
TEST_F(SettingsFile, FontStyleText) {
    struct Case {
        const char* stored;
        FontStyle style;
        const char* written;
    };
    const Case cases[] = {
        {"[.I.S]", {false, true, false, true}, "[.I.S]"},
        {"[BI]", {}, "[....]"},
        {"[B...]", {true, false, false, false}, "[B...]"},
    };
    for (const Case& c : cases) {
        Settings s;
        const IniFile ini = roundTrip(QByteArray("[Main]\r\nFStyle=") + c.stored + "\r\n", &s);
        EXPECT_EQ(FontStyleString::fromString(s.fStyle), c.style) << c.stored;
        EXPECT_EQ(ini.readString("Main", "FStyle"), c.written) << c.stored;
    }
    Settings s = load();
    s.fStyle = FontStyleString::toString({true, false, true, false});
    ASSERT_TRUE(SettingsStore::save(m_file, s));
    EXPECT_TRUE(fileText().contains("\r\nFStyle=[B.U.]\r\n"));
}

// Highlight is trimmed part by part and keeps the empty part after the trailing comma. LastBots
// only loses the space at the end of the value. On save each list is joined without spaces.
TEST_F(SettingsFile, HotChannelsAndOtherLists) {
    Settings s;
    IniFile ini = roundTrip("[IRC-Channels]\r\nChannelCount=3\r\nChannel1=#a\r\nChannel2=#b\r\nChannel3=#c\r\n"
                            "HotChannels=0,2\r\n"
                            "[Main]\r\nHighlight= joe , ann,\r\nIgnore=spam*\r\nLastBots=Echo , Dice \r\n",
                            &s);
    EXPECT_EQ(s.hotChannels, (QList<int>{0, 2}));
    EXPECT_EQ(s.highlight, (QList<QByteArray>{"joe", "ann", ""}));
    EXPECT_EQ(s.ignore, QList<QByteArray>{"spam*"});
    EXPECT_EQ(s.lastBots, (QList<QByteArray>{"Echo ", "Dice"}));
    EXPECT_EQ(ini.readString("IRC-Channels", "HotChannels"), "0,2");
    EXPECT_EQ(ini.readString("Main", "Highlight"), "joe,ann,");
    EXPECT_EQ(ini.readString("Main", "LastBots"), "Echo ,Dice");

    // An empty HotChannels stays in the file as a key with an empty value; it is not removed.
    ini = roundTrip("[IRC-Channels]\r\nChannelCount=1\r\nChannel1=#a\r\nHotChannels=\r\n", &s);
    EXPECT_TRUE(s.hotChannels.isEmpty());
    EXPECT_TRUE(ini.hasKey("IRC-Channels", "HotChannels"));
    EXPECT_EQ(ini.readString("IRC-Channels", "HotChannels", "absent"), "");
}

TEST_F(SettingsFile, StartUpCommandsAreStoredAsWholeLinesUpTo1023Bytes) {
    Settings s = load();
    s.autoexec = {"/join #quorvel", "", "/msg nickserv identify x"};
    ASSERT_TRUE(SettingsStore::save(m_file, s));
    // The commands are saved as hexadecimal of the CR LF joined lines, in the Data key of the
    // Autoexec section.
    EXPECT_TRUE(fileText().contains("\r\nData=2F6A6F696E20237175"));
    EXPECT_EQ(load().autoexec, s.autoexec);

    // A load reads 2,047 hex digits, 1,023 bytes: a save keeps whole lines
    // that fit and says how many it dropped, never half a command.
    int dropped = -1;
    // 1100 bytes are over the 1023-byte limit on their own, so the only line is dropped and the
    // list loads back empty.
    s.autoexec = {QByteArray(1100, 'x')};
    ASSERT_TRUE(SettingsStore::save(m_file, s, &dropped));
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(load().autoexec.isEmpty());

    // With CR LF after each line, 500 + 2 + 519 + 2 = 1023 bytes, exactly the limit, so the third
    // line is the one dropped.
    s.autoexec = {QByteArray(500, 'a'), QByteArray(519, 'b'), "/join #late"};
    ASSERT_TRUE(SettingsStore::save(m_file, s, &dropped));
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(load().autoexec, (QList<QByteArray>{QByteArray(500, 'a'), QByteArray(519, 'b')}));

    // Lines stored with LF alone grow by a byte each when written back with
    // CR LF; what no longer fits goes whole.
    QByteArray lfLines;
    for (int i = 0; i < 10; ++i)
        lfLines += "/msg x " + QByteArray(94, char('a' + i)) + "\n";
    ASSERT_LE(lfLines.toHex().size(), 2047);
    writeFile("[Autoexec]\r\nData=" + lfLines.toHex().toUpper() + "\r\n");
    const Settings fromLf = load();
    ASSERT_EQ(fromLf.autoexec.size(), 10);
    ASSERT_TRUE(SettingsStore::save(m_file, fromLf, &dropped));
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(load().autoexec, fromLf.autoexec.mid(0, 9));

    // CR, LF and CR LF each end a line in the stored data as well.
    writeFile("[Autoexec]\r\nData=610D620A630D0A\r\n");
    EXPECT_EQ(load().autoexec, (QList<QByteArray>{"a", "b", "c"}));

    // The commands' bytes are the file's Windows-1251, like every other value.
    writeFile("[Autoexec]\r\nData=2F6A6F696E2023EAE0EDE0EB\r\n");
    Settings cyrillic = load();
    EXPECT_EQ(cyrillic.autoexec, QList<QByteArray>{"/join #канал"});
    ASSERT_TRUE(SettingsStore::save(m_file, cyrillic));
    EXPECT_TRUE(fileText().contains("Data=2F6A6F696E2023EAE0EDE0EB")) << fileText().constData();

    // What the code page lacks is kept as UTF-8, in the commands and the passwords alike.
    cyrillic.autoexec = {"/join #ελλάδα", "/msg Zoë hi 😀"};
    cyrillic.pass = "pässwort";
    cyrillic.socksPass = "🔑";
    ASSERT_TRUE(SettingsStore::save(m_file, cyrillic));
    const Settings again = load();
    EXPECT_EQ(again.autoexec, cyrillic.autoexec);
    EXPECT_EQ(again.pass, "pässwort");
    EXPECT_EQ(again.socksPass, "🔑");
}

// Pass holds the PasswordCodec encoding of the password's code-page bytes, not its text, while
// SaslUser is stored plain. The one-byte SOCKS password becomes two symbols plus "==", 4
// characters in all. Every password reads back as it was set.
TEST_F(SettingsFile, PasswordsAreStoredEncoded) {
    Settings s = load();
    EXPECT_TRUE(s.pass.isEmpty());
    s.pass = "pаss:word"; // a Cyrillic "а": Windows-1251 byte E0 in the file
    s.socksPass = "a";
    s.saslUser = "alice";
    s.saslPass = "sasl-secret";
    ASSERT_TRUE(SettingsStore::save(m_file, s));
    IniFile ini(m_file);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("Main", "Pass"), PasswordCodec::encode("p\xE0ss:word"));
    EXPECT_FALSE(fileText().contains("word"));
    EXPECT_FALSE(fileText().contains("secret"));
    EXPECT_EQ(ini.readString("Main", "SaslUser"), "alice");
    EXPECT_EQ(load().saslPass, "sasl-secret");
    EXPECT_EQ(ini.readString("Main", "SocksPass").size(), 4);
    EXPECT_TRUE(ini.readString("Main", "SocksPass").endsWith("=="));
    const Settings again = load();
    EXPECT_EQ(again.pass, "pаss:word");
    EXPECT_EQ(again.socksPass, "a");

    // The empty password is the empty value, both ways.
    s.pass.clear();
    ASSERT_TRUE(SettingsStore::save(m_file, s));
    EXPECT_TRUE(fileText().contains("\r\nPass=\r\n"));
    EXPECT_TRUE(load().pass.isEmpty());
}

// The nickname is taken from the computer name only when FirstRun is exactly "1". The name is cut
// to 15 characters and then trimmed, and an empty name leaves the stored nickname. Every case
// saves FirstRun as 0.
TEST_F(SettingsFile, FirstRunTakesTheComputerName) {
    struct Case {
        const char* firstRun;
        QByteArray computerName;
        const char* nickname;
    };
    const Case cases[] = {
        {"1", "workstation", "workstation"},
        {"1", "a-very-long-machine-name", "a-very-long-mac"}, // at most 15 characters
        {"1", "short name     tail", "short name"},           // cut, then trimmed
        {"1", "", "joe"},                                     // no name: the stored one stays
        {"0", "workstation", "joe"},
        {"abc", "workstation", "joe"},
    };
    for (const Case& c : cases) {
        m_computerName = c.computerName;
        Settings s;
        const IniFile ini = roundTrip(QByteArray("[Main]\r\nNickname=joe\r\nFirstRun=") + c.firstRun + "\r\n", &s);
        EXPECT_EQ(s.nickname, c.nickname) << c.firstRun << " " << c.computerName.constData();
        EXPECT_EQ(s.firstRun, QByteArray(c.firstRun) == "1");
        EXPECT_EQ(ini.readString("Main", "FirstRun"), "0");
    }
}

// The four display conditions and the four sources each form a group in which only the first key
// that is set, in the listed order, stays on. With nothing stored, the defaults TrayOnly and All
// apply. Setting both of those to 0 leaves a group with nothing on, and load accepts that.
TEST_F(SettingsFile, PopupGroupsKeepTheFirstKeySet) {
    struct Case {
        const char* stored;
        std::array<bool, 4> conditions;
        std::array<bool, 4> sources;
    };
    const Case cases[] = {
        {"", {false, false, true, false}, {true, false, false, false}}, // defaults
        {"PopupNever=0\r\nPopupAlways=1\r\nPopupTrayOnly=1\r\nPopupAll=0\r\nPopupInactive=1\r\nPopupPrivateOnly=1\r\n",
         {false, true, false, false},
         {false, false, true, false}},
        {"PopupNever=1\r\nPopupAlways=1\r\nPopupTrayOnly=1\r\nPopupNoFocus=1\r\n",
         {true, false, false, false},
         {true, false, false, false}},
        {"PopupTrayOnly=0\r\nPopupAll=0\r\n", {false, false, false, false}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        Settings s;
        const IniFile ini = roundTrip(QByteArray("[Main]\r\n") + c.stored, &s);
        EXPECT_EQ((std::array<bool, 4>{s.popupNever, s.popupAlways, s.popupTrayOnly, s.popupNoFocus}), c.conditions)
            << c.stored;
        EXPECT_EQ((std::array<bool, 4>{s.popupAll, s.popupActive, s.popupInactive, s.popupPrivateOnly}), c.sources)
            << c.stored;
        EXPECT_EQ(ini.readBool("Main", "PopupAlways", false), c.conditions[1]);
        EXPECT_EQ(ini.readBool("Main", "PopupInactive", false), c.sources[2]);
    }
}

// An empty QuitMessage is replaced by the default, both in memory and in the file. LogPath is
// normalised and its folder created, a PluginPath of spaces becomes empty, and the SSL values and
// Language pass through unchanged.
TEST_F(SettingsFile, StringCorrectionsAndLanguage) {
    Settings s;
    IniFile ini = roundTrip("[Main]\r\nQuitMessage=\r\nLanguage=Deutsch\r\nLogPath=C:\\logs\r\n"
                            "PluginPath=  \r\nSSLVerify=0\r\nSSLFingerprints=AB:CD\r\n",
                            &s);
    EXPECT_EQ(s.quitMessage, Settings::defaultQuitMessage());
    EXPECT_EQ(ini.readString("Main", "QuitMessage"), Settings::defaultQuitMessage());
    EXPECT_EQ(s.logPath, "C_\\logs\\");
    EXPECT_TRUE(QFileInfo(m_program.filePath("C_/logs")).isDir());
    EXPECT_EQ(ini.readString("Main", "LogPath"), "C_\\logs\\");
    EXPECT_EQ(s.pluginPath, "") << "empty means the program folder itself";
    EXPECT_FALSE(s.sslVerify);
    EXPECT_EQ(s.sslFingerprints, "AB:CD");
    EXPECT_EQ(ini.readString("Main", "SSLFingerprints"), "AB:CD");
    EXPECT_EQ(ini.readString("Main", "Language"), "Deutsch");

    // No language item checked: the stored caption is left alone.
    s.language.clear();
    ASSERT_TRUE(SettingsStore::save(m_file, s));
    EXPECT_TRUE(fileText().contains("\r\nLanguage=Deutsch\r\n"));
}

// FCharset falls back to the environment's default only when the key is absent. A stored 0 is
// kept.
TEST_F(SettingsFile, CharsetDefaultComesFromTheEnvironment) {
    m_environment.defaultFCharset = 204;
    EXPECT_EQ(load().fCharset, 204);
    writeFile("[Main]\r\nFCharset=0\r\n");
    EXPECT_EQ(load().fCharset, 0);
}

// A folder at the settings path cannot be read as a file, so load gives the default nickname and
// save fails, leaving the folder in place.
TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
    // A settings path that is a folder can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(m_file));
    const Settings s = load();
    EXPECT_EQ(s.nickname, "Quorvel");
    EXPECT_FALSE(SettingsStore::save(m_file, s));
    EXPECT_TRUE(QFileInfo(m_file).isDir());

    // Saving into a folder that does not exist reports failure.
    EXPECT_FALSE(SettingsStore::save(m_program.filePath("gone/quorvel.ini"), s));
}

// The file is first made readable by others, so the test shows that save sets the mode to owner
// read and write, 0600, instead of keeping the old mode.
TEST_F(SettingsFile, SavedFileIsPrivate) {
    writeFile("[Main]\r\nNickname=joe\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(m_file).constData(), 0644), 0);
    ASSERT_TRUE(SettingsStore::save(m_file, load()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace

// SpellCheck is on when the key is absent, and in each case it is written back as 0 or 1. The
// Wordwrap line only gives the Main section a key before the case's line.
TEST_F(SettingsFile, SpellCheckIsOnUnlessTheFileTurnsItOff) {
    const struct {
        QByteArray line;
        bool expected;
    } cases[] = {{"", true}, {"SpellCheck=0\r\n", false}, {"SpellCheck=1\r\n", true}};
    for (const auto& c : cases) {
        Settings s;
        const IniFile ini = roundTrip("[Main]\r\nWordwrap=0\r\n" + c.line, &s);
        EXPECT_EQ(s.spellCheck, c.expected) << c.line.constData();
        EXPECT_EQ(ini.readString("Main", "SpellCheck"), c.expected ? "1" : "0") << c.line.constData();
    }
}
