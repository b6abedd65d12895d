/*
 * Drives OutputPipeline end to end with a real WindowRegistry and LogRegistry over a temporary
 * program folder, plus fakes for frame state, popups and the tray. Lines enter as ":NN:text",
 * where NN picks the line colour. The fixture wires all parts to one Settings and one adjustable
 * clock, and records each window's appended lines, clears and scroll requests by window name. The
 * tests cover which window a line lands in and how it is stripped, stamped and coloured. They also
 * cover alerts (focus, popups, tray), logging, clearing and scrolling of the view, the echo of the
 * user's own messages, and smiley pictures.
 */
#include "output/OutputPipeline.h"
#include "config/Settings.h"
#include "output/FrameState.h"
#include "output/LineOrigin.h"
#include "output/LogRegistry.h"
#include "output/Palette.h"
#include "output/PopupNotifier.h"
#include "output/TrayBlinker.h"
#include "output/WindowRegistry.h"
#include "smileys/SmileyReplacer.h"
#include "smileys/SmileySet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each field answers one FrameState query; the defaults are an empty input line, not in the tray,
// and foreground.
struct FakeFrame : FrameState {
    bool inputEmpty = true;
    bool inTray = false;
    bool front = true;
    bool isInputLineEmpty() const override { return inputEmpty; }
    bool isMinimizedToTray() const override { return inTray; }
    bool isForeground() const override { return front; }
};

// Keeps every request so tests can check its title, text, kind and time mask.
struct FakePopups : PopupNotifier {
    QList<PopupRequest> shown;
    void showPopup(const PopupRequest& request) override { shown.append(request); }
};

// Counts calls only; stopping a blink is not tracked.
struct FakeTray : TrayBlinker {
    int blinks = 0;
    void startTrayBlinking() override { ++blinks; }
};

// A client with a server window and whatever tabs a test opens; records what
// each window's view would show.
class Output : public ::testing::Test {
protected:
    // Members are built in declaration order: program and clock exist before logs reads the folder
    // and clock, and registry and logs exist before pipeline takes them.
    Output()
        : registry(settings), logs(settings, program.path(), [this] { return clock; }),
          pipeline(settings, registry, logs) {
        settings.servers = {"irc.example.net:6667"};
        settings.timestamp = false;
        // 1 is Colored: LineColourByMode reads 0 as Monochrome and 2 as Ansi.
        settings.colorScheme = 1; // Colored
        settings.popupTrayOnly = false;
        // Popups show for every line that qualifies, tray or not, so StrippingTimestampAndLineKind
        // can expect one per row.
        settings.popupAlways = true;
        QDir(program.path()).mkpath("Logs");
        // Connected before the server window is created, so that window is watched like every
        // later tab.
        QObject::connect(&registry, &WindowRegistry::windowAdded, [this](int index) { watch(index); });
        // Closing a window hands its name to the log registry; ClosingAWindowClosesItsLog depends
        // on this hook.
        registry.setCloseLog([this](const QByteArray& name) { logs.closeLog(name); });
        registry.createServerWindow("irc.example.net");
        // The lambda reads the member at each call, so changing clock later moves the pipeline's
        // time.
        pipeline.setClock([this] { return clock; });
        pipeline.setFrameState(&frame);
        pipeline.setPopupNotifier(&popups);
        pipeline.setTrayBlinker(&tray);
    }

    // w is captured so each handler reads the window's name when the signal fires.
    void watch(int index) {
        ConversationWindow* w = registry.window(index);
        QObject::connect(w, &ConversationWindow::lineAppended,
                         [this, w](const OutputLine& line) { shown[w->name()].append(line); });
        QObject::connect(w, &ConversationWindow::cleared, [this, w] { ++clears[w->name()]; });
        QObject::connect(w, &ConversationWindow::scrollToEndRequested, [this, w] { ++scrolls[w->name()]; });
    }

    // Returns an empty list for a window that never showed a line.
    QList<QByteArray> texts(const QByteArray& window) const {
        QList<QByteArray> out;
        for (const OutputLine& l : shown.value(window))
            out.append(l.text);
        return out;
    }

    // "<nothing>" tells no line apart from an empty one.
    QByteArray lastText(const QByteArray& window) const {
        const auto lines = shown.value(window);
        return lines.isEmpty() ? QByteArray("<nothing>") : lines.last().text;
    }

    // A missing file reads as "<missing>". Splitting on '\n' keeps each '\r', so joining again
    // gives back the CRLF text below the header lines.
    QByteArray readLog(const QString& name) const {
        QCoreApplication::processEvents(); // lines reach the disk when the program waits
        QFile f(program.path() + "/Logs/" + name);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Past the header and the "~" line.
        return lines.mid(2).join('\n');
    }

    QTemporaryDir program;
    Settings settings;
    QDateTime clock{QDate(2024, 3, 5), QTime(14, 7, 9)};
    WindowRegistry registry;
    LogRegistry logs;
    OutputPipeline pipeline;
    FakeFrame frame;
    FakePopups popups;
    FakeTray tray;
    QHash<QByteArray, QList<OutputLine>> shown;
    QHash<QByteArray, int> clears;
    QHash<QByteArray, int> scrolls;
};

// Where a line lands, by Multipage Mode, AutoPrivate and DisablePrivate.
TEST_F(Output, WhereALineLands) {
    // expectTarget is the index targetIndex reports. It is -1 for dropped lines, where the loop
    // stops before checking it.
    struct Case {
        const char* what;
        bool tabbed, autoPrivate, disablePrivate;
        QByteArray name;
        QByteArray expectWindow; // empty: shown nowhere
        QList<QByteArray> expectTabs;
        int expectTarget;
    };
    // The tabs every row starts with, in order; index 3, "#a", is made active.
    const QList<QByteArray> start = {"irc.example.net", "#news", "Bob", "#a"};
    const QList<Case> cases = {
        {"new channel gets a tab", true, true, false, "#fresh", "#fresh", start + QList<QByteArray>{"#fresh"}, 4},
        {"case-different channel name", true, true, false, "#NEWS", "#news", start, 1},
        {"case-different private name", true, true, false, "bob", "Bob", start, 2},
        {"new private with AutoPrivate", true, true, false, "carol", "carol", start + QList<QByteArray>{"carol"}, 4},
        {"new private without AutoPrivate: active tab", true, false, false, "carol", "#a", start, 0},
        {"Multipage off: server window", false, true, false, "#fresh", "irc.example.net", start, 0},
        {"Multipage off, private", false, true, false, "carol", "irc.example.net", start, 0},
        {"DisablePrivate drops private lines", true, true, true, "carol", "", start, -1},
        {"DisablePrivate drops them even with a tab", true, true, true, "bob", "", start, -1},
        {"DisablePrivate keeps the server's lines", true, true, true, "IRC.example.net", "irc.example.net", start, 0},
        {"DisablePrivate keeps channel lines", true, true, true, "#news", "#news", start, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        registry.closeAllButServer();
        // Tabbed mode is forced on while the tabs are opened, and only then is the row's own
        // setting applied.
        settings.tabbed = true;
        for (const char* name : {"#news", "Bob", "#a"})
            registry.createWindow(name);
        registry.setActiveIndex(3);
        settings.tabbed = c.tabbed;
        settings.autoPrivate = c.autoPrivate;
        settings.disablePrivate = c.disablePrivate;

        // The ":09:" tag is stripped, so "some text" is what lands.
        pipeline.printLine(c.name, ":09:some text");

        QList<QByteArray> tabs;
        for (int i = 0; i < registry.count(); ++i)
            tabs.append(registry.caption(i));
        EXPECT_EQ(tabs, c.expectTabs);
        int showing = 0;
        // Summing every window's lines proves the line landed in exactly one window, or in none
        // when dropped.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            showing += int(it.value().size());
        if (c.expectWindow.isEmpty()) {
            EXPECT_EQ(showing, 0);
            continue;
        }
        EXPECT_EQ(showing, 1);
        EXPECT_EQ(lastText(c.expectWindow), "some text");
        // Names that differ only in case reuse the existing tab. Without AutoPrivate the line
        // shows in the active tab "#a", yet the target is the server window at 0.
        EXPECT_EQ(pipeline.targetIndex(), c.expectTarget);
        // The target's counter is checked even when the line shows elsewhere, as in the
        // AutoPrivate-off row.
        EXPECT_EQ(registry.window(c.expectTarget)->activityCounter(), 1) << "the target's tab flashes";
        // The printing flag must drop once printLine returns.
        EXPECT_FALSE(pipeline.isPrinting());
    }
}

// The "[#NEWS]" bracket names the window in another case, so it is stripped and the line joins
// "#news"; the count of 2 is the server window plus "#news".
TEST_F(Output, LinesForOneWindowShareItsTab) {
    pipeline.printLine("#news", ":06:Now talking in #news");
    pipeline.printLine("#NEWS", ":09:[#NEWS] <bob> hi");
    EXPECT_EQ(registry.count(), 2);
    EXPECT_EQ(texts("#news"), (QList<QByteArray>{"Now talking in #news", "<bob> hi"}));
}

// Stripping of the redundant target, the timestamp, the LineKind and the
// popup title, one row per line.
TEST_F(Output, StrippingTimestampAndLineKind) {
    struct Case {
        const char* what;
        QByteArray name;
        QByteArray line;
        bool timestamp;
        QByteArray mask;
        QTime time;
        QByteArray expectShown;
        LineKind expectKind;
        QByteArray expectTitle;
        QByteArray expectPopupText;
    };
    const QTime t14(14, 7, 9);
    // Example row: "[#chat] <bob> hi" in "#chat" shows "<bob> hi" as a ChannelMessage, titled "bob
    // #chat" with popup text "hi". A bracket naming another channel is kept and makes the kind
    // Other. An empty line or a bare tag shows as three spaces.
    const QList<Case> cases = {
        {"channel chat", "#chat", ":09:[#chat] <bob> hi", false, "hh:mm:ss", t14, "<bob> hi", LineKind::ChannelMessage,
         "bob #chat", "hi"},
        {"channel chat with timestamp", "#chat", ":09:[#chat] <bob> hi", true, "hh:mm:ss", t14, "14:07:09 <bob> hi",
         LineKind::ChannelMessage, "bob #chat", "hi"},
        {"bracket of another case", "#chat", ":09:[#CHAT] <bob>  hi ", false, "hh:mm:ss", t14, "<bob>  hi ",
         LineKind::ChannelMessage, "bob #chat", "hi"},
        {"bracket naming another channel", "#chat", ":09:[#other] <bob> hi", false, "hh:mm:ss", t14,
         "[#other] <bob> hi", LineKind::Other, "#chat", "[#other] <bob> hi"},
        {"private chat", "bob", ":09:[me] <bob> hi", false, "hh:mm:ss", t14, "<bob> hi", LineKind::PrivateMessage,
         "bob", "hi"},
        {"private chat with timestamp", "bob", ":09:[me] <BOB> hi", true, "hh:mm:ss", t14, "14:07:09 <BOB> hi",
         LineKind::PrivateMessage, "bob", "hi"},
        {"private window, other sender", "bob", ":09:[me] <carol> hi", false, "hh:mm:ss", t14, "[me] <carol> hi",
         LineKind::Other, "bob", "[me] <carol> hi"},
        {"event line", "#chat", ":00:bob has joined", false, "hh:mm:ss", t14, "bob has joined", LineKind::Other,
         "#chat", "bob has joined"},
        {"one-letter hour before ten", "#chat", ":09:[#chat] <bob> hi", true, "h:mm:ss", QTime(9, 5, 0),
         "9:05:00 <bob> hi", LineKind::ChannelMessage, "bob #chat", "hi"},
        // The kind is read after the stamp as printed, whatever the mask's length.
        {"one-letter hour from ten on", "#chat", ":09:[#chat] <bob> hi", true, "h:mm:ss", QTime(10, 5, 0),
         "10:05:00 <bob> hi", LineKind::ChannelMessage, "bob #chat", "hi"},
        {"quoted text in the mask", "#chat", ":09:[#chat] <bob> hi", true, "'at' hh:mm", t14, "at 14:07 <bob> hi",
         LineKind::ChannelMessage, "bob #chat", "hi"},
        {"mask longer than its stamp", "bob", ":09:[me] <bob> hi", true, "\"time\"", t14, "time <bob> hi",
         LineKind::PrivateMessage, "bob", "hi"},
        {"formatting codes in the popup text", "#chat", ":09:[#chat] <bob> \x02hi\x02 there", false, "hh:mm:ss", t14,
         "<bob> hi there", LineKind::ChannelMessage, "bob #chat", "hi there"},
        {"empty line", "#chat", "", false, "hh:mm:ss", t14, "   ", LineKind::Other, "#chat", "   "},
        {"only a colour tag", "#chat", ":09:", false, "hh:mm:ss", t14, "   ", LineKind::Other, "#chat", "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts from the server window alone and opens its own window; the popups are
        // cleared because each row expects exactly one.
        registry.closeAllButServer();
        popups.shown.clear();
        settings.timestamp = c.timestamp;
        settings.timeMask = c.mask;
        // Only the time of day changes; the stamp and the kind after it depend on it, as the
        // one-letter-hour rows show.
        clock.setTime(c.time);
        pipeline.printLine(c.name, c.line);
        EXPECT_EQ(lastText(c.name), c.expectShown);
        EXPECT_EQ(pipeline.lastLineKind(), c.expectKind);
        ASSERT_EQ(popups.shown.size(), 1);
        EXPECT_EQ(popups.shown.first().title, c.expectTitle);
        EXPECT_EQ(popups.shown.first().text, c.expectPopupText);
        EXPECT_EQ(popups.shown.first().lineKind, int(c.expectKind));
        // The mask travels with the popup only while timestamps are on.
        EXPECT_EQ(popups.shown.first().timeMask, c.timestamp ? std::optional(c.mask) : std::nullopt);
    }
}

// Without AutoPrivate a private line goes unstripped to the active tab "#a". Only the server
// window's counter rises, the kind is Other and no popup follows.
TEST_F(Output, PrivateLineWithoutAutoPrivateCountsAsServerLine) {
    settings.autoPrivate = false;
    registry.createWindow("#a");
    registry.setActiveIndex(1);
    pipeline.printLine("bob", ":09:[me] <bob> hi");
    EXPECT_EQ(lastText("#a"), "[me] <bob> hi") << "not stripped";
    EXPECT_EQ(registry.window(0)->activityCounter(), 1);
    EXPECT_EQ(registry.window(1)->activityCounter(), 0);
    EXPECT_EQ(pipeline.lastLineKind(), LineKind::Other);
    EXPECT_TRUE(popups.shown.isEmpty());
}

// In hackerMode the raw line shows unchanged, with no stamp despite timestamps being on, as one
// run in palette entry 11.
TEST_F(Output, DebugModeShowsTheRawLineInTextColour) {
    settings.hackerMode = true;
    settings.timestamp = true;
    const QByteArray raw = ":bob!u@h PRIVMSG #chat :\x02hi";
    pipeline.printLine("#chat", raw);
    ASSERT_EQ(shown["#chat"].size(), 1);
    const OutputLine& line = shown["#chat"].first();
    EXPECT_EQ(line.text, raw);
    ASSERT_EQ(line.runs.size(), 1);
    EXPECT_EQ(line.runs.first().colour, Palette::colour(11)) << "the scheme's Text entry";
    EXPECT_EQ(pipeline.lastLineKind(), LineKind::Other);
}

TEST_F(Output, LineColourByMode) {
    struct Case {
        int mode;
        QByteArray line;
        QByteArray text;
        Rgb colour;
    };
    // Tag letters give colour 0, a number outside the palette gives colour 1, Monochrome always
    // gives entry 11, and only Ansi (2) honours the bold code. The unknown mode 7 colours like
    // Colored.
    const QList<Case> cases = {
        {1, ":04:red line", "red line", Palette::colour(4)},
        {1, ":ab:letters in the tag", "letters in the tag", Palette::colour(0)},
        {1, ":42:outside the palette", "outside the palette", Palette::colour(1)},
        {0, ":04:monochrome", "monochrome", Palette::colour(11)},
        {2,
         ":04:\x02"
         "ansi",
         "ansi", Palette::colour(4)},
        {7, ":04:unknown mode colours as Colored", "unknown mode colours as Colored", Palette::colour(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.constData());
        settings.colorScheme = c.mode;
        pipeline.printLine("#x", c.line);
        const OutputLine& line = shown["#x"].last();
        EXPECT_EQ(line.text, c.text);
        ASSERT_FALSE(line.runs.isEmpty());
        EXPECT_EQ(line.runs.first().colour, c.colour);
        EXPECT_EQ(line.runs.first().bold, c.mode == 2);
    }
}

// While the user types, the new private tab (index 1) opens without the focus and is recorded as
// pending. With an empty input line the next one, at index 2, becomes active and the
// CurrentTarget.
TEST_F(Output, AutoFocusPrivate) {
    settings.autoFocusPrivate = true;
    frame.inputEmpty = false;
    pipeline.printLine("bob", ":09:[me] <bob> hi");
    EXPECT_EQ(registry.activeIndex(), 0) << "the user is typing";
    EXPECT_EQ(registry.pendingPrivateTab(), 1);

    frame.inputEmpty = true;
    pipeline.printLine("carol", ":09:[me] <carol> hi");
    EXPECT_EQ(registry.activeIndex(), 2);
    EXPECT_EQ(registry.currentTarget(), "carol");
}

// Blinking starts only for private lines, only in the tray and only with trayBlinking on. Channel
// and server lines never start it.
TEST_F(Output, TrayBlinksForPrivateLinesInTheTray) {
    frame.inTray = true;
    pipeline.printLine("#chat", ":09:[#chat] <bob> hi");
    EXPECT_EQ(tray.blinks, 0);
    pipeline.printLine("bob", ":09:[me] <bob> hi");
    EXPECT_EQ(tray.blinks, 1);
    pipeline.printLine("irc.example.net", ":00:notice");
    EXPECT_EQ(tray.blinks, 1) << "the server window is not a conversation";
    settings.trayBlinking = false;
    pipeline.printLine("bob", ":09:[me] <bob> hi");
    EXPECT_EQ(tray.blinks, 1);
    settings.trayBlinking = true;
    frame.inTray = false;
    pipeline.printLine("bob", ":09:[me] <bob> hi");
    EXPECT_EQ(tray.blinks, 1);
}

// With popupInactive, no popup shows for the CurrentTarget, matched here without regard to case. A
// line in another window pops, and the server window never does.
TEST_F(Output, PopupInactiveInTheTray) {
    settings.popupAlways = false;
    settings.popupTrayOnly = true;
    settings.popupInactive = true;
    frame.inTray = true;
    registry.createWindow("#chat");
    registry.createWindow("#other");
    registry.setCurrentTarget("#CHAT");
    pipeline.printLine("#chat", ":09:[#chat] <bob> hi");
    EXPECT_TRUE(popups.shown.isEmpty()) << "the window is the CurrentTarget";
    pipeline.printLine("#other", ":09:[#other] <bob> hi");
    EXPECT_EQ(popups.shown.size(), 1);
    pipeline.printLine("irc.example.net", ":00:server line");
    EXPECT_EQ(popups.shown.size(), 1) << "never for the server window";
}

// Daily and separate logs, with and without the server window.
TEST_F(Output, LogContents) {
    settings.saveLog = true;
    settings.timestamp = true;
    struct Case {
        bool separate, serverToo;
        QList<std::pair<QString, QByteArray>> expect;
    };
    // The daily log keeps the channel bracket but logs the private line without "[me]". Separate
    // logs drop brackets and get a server log only with logServerWindow. An empty expectation
    // means the file must not exist.
    const QList<Case> cases = {
        {false, false, {{"05032024.log", "14:07:09 [#chat] <bob> hi\r\n14:07:09 <bob> psst\r\n"}}},
        {true,
         false,
         {{"#chat.log", "14:07:09 <bob> hi\r\n"}, {"bob.log", "14:07:09 <bob> psst\r\n"}, {"irc.example.net.log", ""}}},
        {true, true, {{"irc.example.net.log", "14:07:09 server says\r\n"}}},
        {false,
         true,
         {{"05032024.log", "14:07:09 [#chat] <bob> hi\r\n14:07:09 <bob> psst\r\n14:07:09 server says\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "separate " << c.separate << " server " << c.serverToo);
        // Closing all logs and deleting their files makes each row write into fresh files with
        // fresh headers.
        logs.closeAllLogs();
        for (const QString& f : QDir(program.path() + "/Logs").entryList(QDir::Files))
            QFile::remove(program.path() + "/Logs/" + f);
        settings.saveLog = true;
        settings.separateLogs = c.separate;
        settings.logServerWindow = c.serverToo;
        pipeline.printLine("#chat", ":09:[#chat] <bob> hi");
        pipeline.printLine("bob", ":09:[me] <bob> psst");
        pipeline.printLine("irc.example.net", ":00:server says");
        for (const auto& [file, content] : c.expect)
            EXPECT_EQ(readLog(file), content.isEmpty() ? QByteArray("<missing>") : content) << file.toStdString();
    }
}

// The daily file name follows the clock's date, so after a day's step the next line goes to the
// next file; without timestamps the lines carry none.
TEST_F(Output, DailyLogWithoutTimestampAndAfterMidnight) {
    settings.saveLog = true;
    settings.separateLogs = false;
    pipeline.printLine("#chat", ":09:[#chat] <bob> hi");
    clock = clock.addDays(1);
    pipeline.printLine("#chat", ":09:[#chat] <bob> later");
    EXPECT_EQ(readLog("05032024.log"), "[#chat] <bob> hi\r\n");
    EXPECT_EQ(readLog("06032024.log"), "[#chat] <bob> later\r\n");
}

// A non-zero origin.timeMs overrides the clock for both the stamp and the daily file name; a
// default LineOrigin brings the clock back.
TEST_F(Output, AServerLineIsStampedAndLoggedWithItsOwnTime) {
    settings.saveLog = true;
    settings.separateLogs = false;
    settings.timestamp = true;
    LineOrigin origin;
    pipeline.setLineOrigin(&origin);
    // Two days before the clock, as a bouncer plays it back.
    origin.timeMs = QDateTime(QDate(2024, 3, 3), QTime(9, 30, 1)).toMSecsSinceEpoch();
    pipeline.printLine("#chat", ":09:[#chat] <bob> from the buffer");
    origin = LineOrigin();
    pipeline.printLine("#chat", ":09:[#chat] <bob> live");
    EXPECT_EQ(texts("#chat"), (QList<QByteArray>{"09:30:01 <bob> from the buffer", "14:07:09 <bob> live"}));
    EXPECT_EQ(readLog("03032024.log"), "09:30:01 [#chat] <bob> from the buffer\r\n");
    EXPECT_EQ(readLog("05032024.log"), "14:07:09 [#chat] <bob> live\r\n");
}

// Replayed lines are shown, but open their window without focus or a pending tab, and raise no
// popup or blink; the same line live alerts again.
TEST_F(Output, HistoryPlayedBackAlertsNobody) {
    settings.autoFocusPrivate = true;
    frame.inTray = true;
    LineOrigin origin;
    origin.replayed = true;
    pipeline.setLineOrigin(&origin);
    pipeline.printLine("bob", ":09:[me] <bob> while you were away");
    EXPECT_EQ(texts("bob"), QList<QByteArray>{"<bob> while you were away"}) << "shown";
    EXPECT_EQ(registry.activeIndex(), 0) << "its window opens without taking the focus";
    EXPECT_EQ(registry.pendingPrivateTab(), 0) << "none";
    EXPECT_TRUE(popups.shown.isEmpty());
    EXPECT_EQ(tray.blinks, 0);

    origin.replayed = false;
    pipeline.printLine("bob", ":09:[me] <bob> live again");
    EXPECT_EQ(popups.shown.size(), 1);
    EXPECT_EQ(tray.blinks, 1);
}

// The log folder does not exist, yet saveLog stays on and the line still reaches the view.
TEST_F(Output, LogFailureKeepsShowingLines) {
    settings.saveLog = true;
    settings.logPath = "Missing\\";
    pipeline.printLine("#chat", ":09:[#chat] <bob> hi");
    EXPECT_TRUE(settings.saveLog) << "a log that cannot be opened is that window's loss alone";
    EXPECT_EQ(lastText("#chat"), "<bob> hi");
}

// Window 1 is "#chat"; closing it reaches the log through the hook set in the fixture.
TEST_F(Output, ClosingAWindowClosesItsLog) {
    settings.saveLog = true;
    pipeline.printLine("#chat", ":09:[#chat] <bob> hi");
    ASSERT_EQ(logs.logs().size(), 1u);
    EXPECT_TRUE(logs.logs().front().open);
    registry.closeWindow(1);
    EXPECT_FALSE(logs.logs().front().open);
}

// The view is emptied once its text is longer than 1,048,576 characters.
TEST_F(Output, ClearingPastOneMebibyte) {
    registry.createWindow("#big");
    ConversationWindow* big = registry.window(1);
    pipeline.printLine("#big", ":09:" + QByteArray(524'287, 'x'));
    pipeline.printLine("#big", ":09:" + QByteArray(524'288, 'x'));
    EXPECT_EQ(big->textLength(), 1'048'576) << "the two lines and the paragraph break between them";
    pipeline.printLine("#big", ":09:y");
    EXPECT_EQ(clears["#big"], 0) << "exactly 1,048,576 is not longer than the threshold";
    EXPECT_EQ(big->textLength(), 1'048'578);
    pipeline.printLine("#big", ":09:z");
    EXPECT_EQ(clears["#big"], 1);
    EXPECT_EQ(big->textLength(), 1);
    EXPECT_EQ(shown["#big"].size(), 4) << "the line after the clearing is still shown";
    EXPECT_EQ(pipeline.lineStart(), 0);
}

// A 3 MiB line is cut to kTextLimit, and its single run shrinks to the same length.
TEST_F(Output, ViewLimitCutsAnOversizedLine) {
    registry.createWindow("#big");
    ConversationWindow* big = registry.window(1);
    pipeline.printLine("#big", ":09:" + QByteArray(3 * 1024 * 1024, 'x'));
    EXPECT_EQ(big->textLength(), ConversationWindow::kTextLimit);
    ASSERT_EQ(shown["#big"].size(), 1);
    const OutputLine& line = shown["#big"].first();
    EXPECT_EQ(line.text.size(), ConversationWindow::kTextLimit);
    ASSERT_EQ(line.runs.size(), 1);
    EXPECT_EQ(line.runs.first().length, ConversationWindow::kTextLimit);
}

// thumbTracked holds only when the thumb moves below its last tracked position, and thumbReleased
// forgets that position. Turning autoScroll back on stores the setting and scrolls the active
// view, "#a" at index 1.
TEST_F(Output, ScrollingFollowsAutoScrollAndHold) {
    QList<int> focus;
    QObject::connect(&registry, &WindowRegistry::focusInputLineRequested, [&] { focus.append(1); });
    pipeline.printLine("#a", ":09:one");
    EXPECT_EQ(scrolls["#a"], 1);
    EXPECT_EQ(focus.size(), 2) << "the new tab and the scroll each ask";

    pipeline.setScrollHold(true);
    pipeline.printLine("#a", ":09:two");
    EXPECT_EQ(scrolls["#a"], 1);
    pipeline.setScrollHold(false);

    // Dragging the thumb upwards holds, releasing lets go.
    pipeline.thumbTracked(50);
    EXPECT_FALSE(pipeline.scrollHold());
    pipeline.thumbTracked(60);
    EXPECT_FALSE(pipeline.scrollHold());
    pipeline.thumbTracked(40);
    EXPECT_TRUE(pipeline.scrollHold());
    pipeline.printLine("#a", ":09:three");
    EXPECT_EQ(scrolls["#a"], 1);
    pipeline.thumbReleased();
    EXPECT_FALSE(pipeline.scrollHold());
    pipeline.thumbTracked(10);
    EXPECT_FALSE(pipeline.scrollHold()) << "the old position was forgotten";

    settings.autoScroll = false;
    pipeline.printLine("#a", ":09:four");
    EXPECT_EQ(scrolls["#a"], 1);
    registry.setActiveIndex(1);
    pipeline.setAutoScroll(true);
    EXPECT_TRUE(settings.autoScroll);
    EXPECT_EQ(scrolls["#a"], 2) << "turning it on scrolls the active view";
}

// Captures what is sent and stands in for the message handler. The formatter takes the third word
// as the target and the text after " :" as the message, and returns a channel-style line for that
// target.
class Echo : public Output {
protected:
    Echo() {
        settings.nickname = "me";
        settings.email = "me@host";
        pipeline.setSendLine([this](const QByteArray& line) { sent.append(line); });
        pipeline.setEchoFormatter([this](const QByteArray& line) {
            formatted.append(line);
            // As the handler shows an own channel message.
            const QByteArray target = line.split(' ').value(2);
            const QByteArray text = line.mid(line.indexOf(" :") + 2);
            return TMStr{target, ":09:[" + target + "] <me> " + text};
        });
    }
    QList<QByteArray> sent;
    QList<QByteArray> formatted;
};

// Only an upper-case "PRIVMSG" is echoed; everything else is sent as written and is neither
// formatted nor shown.
TEST_F(Echo, NonMessagesAreSentButNotShown) {
    pipeline.sendAndEcho(0, "JOIN #x");
    EXPECT_EQ(sent, QList<QByteArray>{"JOIN #x"}) << "the connection converts what it writes";
    EXPECT_TRUE(formatted.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    pipeline.sendAndEcho(0, "privmsg #x :lower case is not a message here");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(pipeline.isPrinting());
}

// The formatter gets the sent line prefixed with the nickname and e-mail from settings. The shown
// copy drops the colour code, takes entry 11 rather than red, and gains the stamp.
TEST_F(Echo, OwnMessageShowsInTheActiveTabInTextColour) {
    registry.createWindow("#x");
    registry.tabChanged(1);
    settings.timestamp = true;
    pipeline.sendAndEcho(1, "PRIVMSG #X :\x03"
                            "04hello");
    EXPECT_EQ(formatted, QList<QByteArray>{":me!me@me@host PRIVMSG #X :\x03"
                                           "04hello"});
    ASSERT_EQ(shown["#x"].size(), 1);
    const OutputLine& line = shown["#x"].first();
    EXPECT_EQ(line.text, "14:07:09 <me> hello");
    EXPECT_EQ(line.runs.first().colour, Palette::colour(11));

    // A message to another target keeps its bracket.
    pipeline.sendAndEcho(1, "PRIVMSG bob :hi");
    EXPECT_EQ(lastText("#x"), "14:07:09 [bob] <me> hi");
}

// A separate log drops the bracket for its own window, while the daily log keeps the single
// bracket already in the line. With no CurrentTarget, the window the formatter named gives the log
// its name.
TEST_F(Echo, EchoLogs) {
    settings.saveLog = true;
    registry.createWindow("#x");
    registry.tabChanged(1);

    settings.separateLogs = true;
    pipeline.sendAndEcho(1, "PRIVMSG #x :one");
    EXPECT_EQ(readLog("#x.log"), "<me> one\r\n");

    settings.separateLogs = false;
    pipeline.sendAndEcho(1, "PRIVMSG #x :two");
    pipeline.sendAndEcho(1, "PRIVMSG bob :three");
    EXPECT_EQ(readLog("05032024.log"), "[#x] <me> two\r\n[bob] <me> three\r\n") << "no second bracket where one stands";

    // Without a CurrentTarget the window the handler named is the log's name.
    settings.separateLogs = true;
    registry.setCurrentTarget("");
    pipeline.sendAndEcho(0, "PRIVMSG carol :four");
    EXPECT_EQ(readLog("carol.log"), "[carol] <me> four\r\n");
}

// In hackerMode the formatted line lands unchanged in the server window, the active tab.
TEST_F(Echo, DebugModeAppendsTheFormattedLineUnchanged) {
    settings.hackerMode = true;
    pipeline.setEchoFormatter([](const QByteArray& line) { return TMStr{"#x", line}; });
    pipeline.sendAndEcho(0, "PRIVMSG #x :hi");
    EXPECT_EQ(lastText("irc.example.net"), ":me!me@me@host PRIVMSG #x :hi");
}

// Pictures are placed over the visible text, as start, length and the definition's index in order
// of addition. ":p" matches ":P" without case, and ":\x03" "04)" reads as ":)" once the code is
// gone. A nick is never replaced, and event lines get no pictures.
TEST_F(Output, SmileysArePicturesOverTheirCodesInChatLinesOnly) {
    SmileySet set;
    set.addDefinition(":), :-)", 19, 19);
    set.addDefinition(":P", 19, 19);
    SmileyReplacer smileys(set);
    pipeline.setSmileyPath(&smileys);
    registry.createWindow("#chat");

    // A bold stretch before a code in lower case, and a code split by a
    // colour code: the reader sees ":)" there, so it is one.
    pipeline.printLine("#chat", ":09:[#chat] <bob> \x02hi\x02 :p and :\x03"
                                "04)");
    const OutputLine chat = shown["#chat"].last();
    EXPECT_EQ(chat.text, "<bob> hi :p and :)");
    // In "<bob> hi :p and :)", ":p" starts at 9 and uses definition 1, and ":)" starts at 16 and
    // uses definition 0.
    EXPECT_EQ(chat.pictures, (QList<OutputPicture>{{9, 2, 1}, {16, 2, 0}}));
    pipeline.setSmileyPath(nullptr);
    pipeline.printLine("#chat", ":09:[#chat] <bob> \x02hi\x02 :p and :\x03"
                                "04)");
    EXPECT_EQ(shown["#chat"].last().runs, chat.runs) << "pictures leave the text and its colours alone";
    EXPECT_TRUE(shown["#chat"].last().pictures.isEmpty());

    // A nick that reads as a code stays a nick.
    set.addDefinition("^_^", 19, 19);
    pipeline.setSmileyPath(&smileys);
    pipeline.printLine("#chat", ":09:[#chat] <^_^> hi ^_^");
    // Only the "^_^" after the nick, at 9, becomes a picture, using the third definition, index 2.
    EXPECT_EQ(shown["#chat"].last().pictures, (QList<OutputPicture>{{9, 3, 2}}));

    pipeline.printLine("#chat", ":06:bob sets mode :)");
    EXPECT_TRUE(shown["#chat"].last().pictures.isEmpty()) << "an event line is no chat line";
    pipeline.setSmileyPath(nullptr);
}

} // namespace
