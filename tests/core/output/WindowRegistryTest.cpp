#include "output/WindowRegistry.h"
#include "config/Settings.h"

#include "SignalLog.h"
#include <gtest/gtest.h>

namespace {

class WindowRegistryTest : public ::testing::Test {
protected:
    WindowRegistryTest() : registry(settings) {
        registry.setSendLine([this](const QByteArray& line) { sent.append(line); });
        registry.setCloseLog([this](const QByteArray& name) { closedLogs.append(name); });
        registry.createServerWindow("irc.example.net");
    }

    void open(std::initializer_list<const char*> names) {
        for (const char* name : names)
            registry.createWindow(name);
    }

    QList<QByteArray> captions() const {
        QList<QByteArray> out;
        for (int i = 0; i < registry.count(); ++i)
            out.append(registry.caption(i));
        return out;
    }

    Settings settings;
    WindowRegistry registry;
    QList<QByteArray> sent;
    QList<QByteArray> closedLogs;
};

TEST_F(WindowRegistryTest, KindFollowsIndexAndCaption) {
    open({"#chan", "&local", "bob", "Channels List", "#"});
    EXPECT_EQ(registry.kind(0), WindowKind::ServerWindow);
    EXPECT_EQ(registry.kind(1), WindowKind::ChannelWindow);
    EXPECT_EQ(registry.kind(2), WindowKind::ChannelWindow);
    EXPECT_EQ(registry.kind(3), WindowKind::PrivateWindow);
    EXPECT_EQ(registry.kind(4), WindowKind::ChannelListWindow);
    EXPECT_EQ(registry.kind(5), WindowKind::ChannelWindow);
    EXPECT_TRUE(registry.window(1)->hasNickList());
    EXPECT_TRUE(registry.window(2)->hasNickList());
    EXPECT_FALSE(registry.window(3)->hasNickList());
    EXPECT_FALSE(registry.window(0)->hasNickList());

    // A translated caption moves the channel list to the new text.
    registry.setChannelListCaption("Channels List (ru)");
    EXPECT_EQ(registry.kind(4), WindowKind::PrivateWindow);
}

TEST_F(WindowRegistryTest, ServerWindowWithEmptyCaptionStillExists) {
    Settings s;
    WindowRegistry r(s);
    r.createServerWindow("");
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.window(0)->tabMark(), TabMarkServer);
    r.createServerWindow("again");
    EXPECT_EQ(r.count(), 1);
}

TEST_F(WindowRegistryTest, CreateWindowRules) {
    SignalLog added(&registry, &WindowRegistry::windowAdded);
    registry.createWindow("");
    EXPECT_EQ(registry.count(), 1);
    EXPECT_EQ(added.count(), 0);

    registry.createWindow("яб");
    ASSERT_EQ(registry.count(), 2);
    EXPECT_EQ(registry.caption(1), QByteArray("Яб"));
    EXPECT_EQ(registry.findWindow("яб"), 1);
    EXPECT_EQ(registry.window(1)->tabMark(), TabMarkRead);
    EXPECT_EQ(registry.window(0)->tabMark(), TabMarkServer);
    EXPECT_EQ(registry.activeIndex(), 0) << "creating does not activate";
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.arg(0), 1);
}

TEST_F(WindowRegistryTest, FindWindowIsCaseInsensitiveIncludingCyrillic) {
    open({"#News", "#канал"});
    EXPECT_EQ(registry.findWindow("#NEWS"), 1);
    EXPECT_EQ(registry.findWindow("#news"), 1);
    EXPECT_EQ(registry.findWindow("#КАНАЛ"), 2);
    EXPECT_EQ(registry.findWindow("IRC.EXAMPLE.NET"), 0);
    EXPECT_EQ(registry.findWindow("#missing"), -1);
}

TEST_F(WindowRegistryTest, OpenPrivateWindow) {
    open({"#chan"});
    SignalLog target(&registry, &WindowRegistry::currentTargetChanged);
    registry.openPrivateWindow("@+Bob");
    ASSERT_EQ(registry.count(), 3);
    EXPECT_EQ(registry.caption(2), "Bob");
    EXPECT_EQ(registry.activeIndex(), 2);
    EXPECT_EQ(registry.currentTarget(), "Bob");
    EXPECT_EQ(target.count(), 1);

    registry.setActiveIndex(1);
    registry.openPrivateWindow("bob");
    EXPECT_EQ(registry.count(), 3) << "found case-insensitively, not created again";
    EXPECT_EQ(registry.activeIndex(), 2);
    EXPECT_EQ(registry.currentTarget(), "bob");

    // The server window is not searched: a nick equal to the host gets a tab.
    registry.openPrivateWindow("irc.example.net");
    EXPECT_EQ(registry.count(), 4);
    EXPECT_EQ(registry.activeIndex(), 3);

    registry.openPrivateWindow("@@");
    EXPECT_EQ(registry.count(), 4) << "a prefix alone names nobody";
}

TEST_F(WindowRegistryTest, TabChangeMarksReadAndSetsTarget) {
    open({"#a", "bob"});
    registry.createChannelListWindow();
    SignalLog focus(&registry, &WindowRegistry::focusInputLineRequested);

    registry.setTabMark(1, TabMarkUnread);
    registry.tabChanged(1);
    EXPECT_EQ(registry.activeIndex(), 1);
    EXPECT_EQ(registry.window(1)->tabMark(), TabMarkRead);
    EXPECT_EQ(registry.currentTarget(), "#a");
    EXPECT_EQ(focus.count(), 1);

    // The server window leaves the target as it was.
    registry.tabChanged(0);
    EXPECT_EQ(registry.currentTarget(), "#a");
    EXPECT_EQ(focus.count(), 2);

    // The channel list is neither marked nor addressed, and takes no focus.
    registry.tabChanged(3);
    EXPECT_EQ(registry.window(3)->tabMark(), TabMarkListLoading);
    EXPECT_EQ(registry.currentTarget(), "#a");
    EXPECT_EQ(focus.count(), 2);
    EXPECT_TRUE(registry.isChannelListActive());

    settings.giveFocus = false;
    registry.tabChanged(2);
    EXPECT_EQ(registry.currentTarget(), "bob");
    EXPECT_EQ(focus.count(), 2);
}

// Presses on the tab strip beyond a plain click: Ctrl addresses the tab that
// ends up in front, Shift quotes its caption, the middle button closes.
TEST_F(WindowRegistryTest, TabPressTable) {
    struct Case {
        const char* what;
        int active;
        QByteArray targetBefore;
        int pressed;
        TabMouseAction action;
        int expectActive;
        QByteArray expectTarget;
        std::optional<QByteArray> expectQuote;
        int expectCount = 4;
    };
    using A = TabMouseAction;
    const QList<Case> cases = {
        {"Ctrl on the server tab addresses it", 1, "#a", 0, A::SetCurrentTarget, 0, "irc.example.net", {}},
        {"Ctrl on another tab", 0, "", 2, A::SetCurrentTarget, 2, "bob", {}},
        {"Ctrl beside the tabs addresses the active one", 2, "xyz", -1, A::SetCurrentTarget, 2, "bob", {}},
        {"Ctrl on the channel list", 1, "#a", 3, A::SetCurrentTarget, 3, "Channels List", {}},
        {"Shift on another tab brings it to front", 0, "", 2, A::QuoteCaption, 2, "bob", QByteArray("bob")},
        {"Shift on the front tab leaves the target", 1, "xyz", 1, A::QuoteCaption, 1, "xyz", QByteArray("#a")},
        {"Shift on the server tab", 1, "#a", 0, A::QuoteCaption, 0, "#a", QByteArray("irc.example.net")},
        {"middle closes the active tab, not the pressed one",
         2,
         "bob",
         1,
         A::CloseActiveTab,
         2,
         "Channels List",
         {},
         3},
        {"nothing else", 1, "#a", 2, A::None, 1, "#a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        WindowRegistry r(s);
        r.createServerWindow("irc.example.net");
        r.createWindow("#a");
        r.createWindow("bob");
        r.createChannelListWindow();
        r.setTabMark(3, TabMarkListComplete);
        r.setActiveIndex(c.active);
        r.setCurrentTarget(c.targetBefore);
        EXPECT_EQ(r.tabPressed(c.pressed, c.action), c.expectQuote);
        EXPECT_EQ(r.count(), c.expectCount);
        EXPECT_EQ(r.activeIndex(), c.expectActive);
        EXPECT_EQ(r.currentTarget(), c.expectTarget);
    }
}

TEST_F(WindowRegistryTest, ProgrammaticActivationRunsNoTabChangeRule) {
    open({"#a"});
    registry.setTabMark(1, TabMarkUnread);
    SignalLog active(&registry, &WindowRegistry::activeChanged);
    registry.setActiveIndex(1);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(registry.window(1)->tabMark(), TabMarkUnread);
    EXPECT_TRUE(registry.currentTarget().isEmpty());
}

// Closing: which tab is active afterwards, the target, and PART.
TEST_F(WindowRegistryTest, CloseActiveTabTable) {
    struct Case {
        const char* what;
        int active;
        int expectActive;
        QList<QByteArray> expectCaptions;
        QByteArray expectTarget;
        QList<QByteArray> expectSent;
    };
    const QList<Case> cases = {
        {"last tab: the one before it", 3, 2, {"irc.example.net", "#a", "bob"}, "bob", {"PART &c"}},
        {"middle tab: the one moving in", 1, 1, {"irc.example.net", "bob", "&c"}, "bob", {"PART #a"}},
        {"private tab: no PART", 2, 2, {"irc.example.net", "#a", "&c"}, "&c", {}},
        {"server window: nothing", 0, 0, {"irc.example.net", "#a", "bob", "&c"}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        WindowRegistry r(s);
        QList<QByteArray> out;
        QList<QByteArray> logs;
        r.setSendLine([&](const QByteArray& line) { out.append(line); });
        r.setCloseLog([&](const QByteArray& name) { logs.append(name); });
        r.createServerWindow("irc.example.net");
        for (const char* name : {"#a", "bob", "&c"})
            r.createWindow(name);
        r.setActiveIndex(c.active);
        const QByteArray closed = r.caption(c.active);
        r.closeActiveTab();
        QList<QByteArray> caps;
        for (int i = 0; i < r.count(); ++i)
            caps.append(r.caption(i));
        EXPECT_EQ(caps, c.expectCaptions);
        EXPECT_EQ(r.activeIndex(), c.expectActive);
        EXPECT_EQ(r.currentTarget(), c.expectTarget);
        EXPECT_EQ(out, c.expectSent);
        EXPECT_EQ(logs, c.active != 0 ? QList<QByteArray>{closed + ".log"} : QList<QByteArray>{});
    }
}

TEST_F(WindowRegistryTest, ClosingLastTabMakesServerWindowTheTarget) {
    open({"#a"});
    registry.tabChanged(1);
    registry.closeActiveTab();
    EXPECT_EQ(registry.activeIndex(), 0);
    EXPECT_EQ(registry.currentTarget(), "irc.example.net");
}

TEST_F(WindowRegistryTest, LoadingChannelListCannotBeClosed) {
    const int list = registry.createChannelListWindow();
    EXPECT_EQ(registry.window(list)->tabMark(), TabMarkListLoading);
    registry.setActiveIndex(list);
    registry.closeActiveTab();
    EXPECT_EQ(registry.count(), 2);
    registry.setTabMark(list, TabMarkListComplete);
    registry.closeActiveTab();
    EXPECT_EQ(registry.count(), 1);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(WindowRegistryTest, ClosingAnInactiveTabKeepsTheActiveWindow) {
    open({"#a", "#b", "#c"});
    registry.setActiveIndex(3);
    SignalLog active(&registry, &WindowRegistry::activeChanged);
    ConversationWindow* c = registry.window(3);
    registry.closeWindow(1);
    EXPECT_EQ(registry.activeWindow(), c);
    EXPECT_EQ(registry.activeIndex(), 2);
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active.arg(0), 2);

    registry.closeWindow(0);
    EXPECT_EQ(registry.count(), 3) << "the server window is never closed";
}

TEST_F(WindowRegistryTest, CloseAllButServerEmptiesNickListsAndClosesLogs) {
    open({"#a", "bob"});
    NickList* list = registry.window(1)->nickList();
    list->add("@op");
    SignalLog listChanged(list, &NickList::changed);
    SignalLog removed(&registry, &WindowRegistry::windowRemoved);
    registry.setActiveIndex(2);
    registry.closeAllButServer();
    EXPECT_EQ(registry.count(), 1);
    EXPECT_EQ(registry.activeIndex(), 0);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(listChanged.count(), 1) << "the members were released before the tab went";
    EXPECT_EQ(closedLogs, (QList<QByteArray>{"#a.log", "bob.log"}));
}

// The mark sequence: each tick of the flash timer, for an inactive window, the
// active one and the server window.
TEST_F(WindowRegistryTest, FlashingMarkSequence) {
    open({"#a", "#b"});
    registry.setActiveIndex(2);
    EXPECT_FALSE(registry.isFlashTimerActive());
    registry.markActivity(1);
    registry.markActivity(2);
    registry.markActivity(0);
    EXPECT_TRUE(registry.isFlashTimerActive());

    QList<int> inactive, active, server;
    for (int tick = 0; tick < 6; ++tick) {
        registry.flashTick();
        inactive.append(registry.window(1)->tabMark());
        active.append(registry.window(2)->tabMark());
        server.append(registry.window(0)->tabMark());
    }
    EXPECT_EQ(inactive, (QList<int>{3, 0, 3, 0, 3, 3}));
    EXPECT_EQ(active, (QList<int>{3, 0, 3, 0, 2, 2}));
    EXPECT_EQ(server, (QList<int>{1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(registry.window(1)->activityCounter(), 0);
}

TEST_F(WindowRegistryTest, NewLineRestartsFlashingAndChannelListIsSkipped) {
    open({"#a"});
    const int list = registry.createChannelListWindow();
    registry.markActivity(1);
    registry.markActivity(list);
    registry.flashTick();
    registry.flashTick(); // #a: 3, 0
    registry.markActivity(1);
    QList<int> marks;
    for (int tick = 0; tick < 5; ++tick) {
        registry.flashTick();
        marks.append(registry.window(1)->tabMark());
    }
    EXPECT_EQ(marks, (QList<int>{3, 0, 3, 0, 3}));
    EXPECT_EQ(registry.window(list)->tabMark(), TabMarkListLoading);
}

TEST_F(WindowRegistryTest, FlashTickExpiresSelectionMarkAndAsksForFocus) {
    bool expired = true;
    registry.setExpireSelectionMark([&] { return std::exchange(expired, false); });
    SignalLog focus(&registry, &WindowRegistry::focusInputLineRequested);
    registry.flashTick();
    registry.flashTick();
    EXPECT_EQ(focus.count(), 1);
}

TEST_F(WindowRegistryTest, MoveTabTable) {
    struct Case {
        int source, target;
        bool accepted;
        QList<QByteArray> expect;
    };
    const QList<QByteArray> start = {"irc.example.net", "#a", "#b", "#c"};
    const QList<Case> cases = {
        {3, 1, true, {"irc.example.net", "#c", "#a", "#b"}},
        {1, 3, true, {"irc.example.net", "#b", "#c", "#a"}},
        {2, 0, false, start},
        {0, 2, false, start},
        {2, 2, false, start},
        {2, 4, false, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << "->" << c.target);
        Settings s;
        WindowRegistry r(s);
        r.createServerWindow("irc.example.net");
        for (const char* name : {"#a", "#b", "#c"})
            r.createWindow(name);
        r.setActiveIndex(1);
        ConversationWindow* active = r.activeWindow();
        EXPECT_EQ(r.moveTab(c.source, c.target), c.accepted);
        QList<QByteArray> caps;
        for (int i = 0; i < r.count(); ++i)
            caps.append(r.caption(i));
        EXPECT_EQ(caps, c.expect);
        EXPECT_EQ(r.activeWindow(), active) << "the active tab moves with its window";
    }
    EXPECT_FALSE(WindowRegistry::canDragTab(0));
    EXPECT_TRUE(WindowRegistry::canDragTab(1));
}

TEST_F(WindowRegistryTest, ActiveIndexIsCurrentWhenAMoveIsAnnounced) {
    open({"#a", "#b", "#c"});
    registry.setActiveIndex(3);
    ConversationWindow* active = registry.activeWindow();
    QList<int> seen;
    QObject::connect(&registry, &WindowRegistry::windowMoved, [&] {
        seen.append(registry.activeIndex());
        EXPECT_EQ(registry.activeWindow(), active);
    });
    registry.moveTab(3, 1);
    registry.moveTab(2, 3); // moves #a past #b; the active #c stays at 1
    EXPECT_EQ(seen, (QList<int>{1, 1}));
}

TEST_F(WindowRegistryTest, PendingPrivateTabFollowsItsWindow) {
    open({"#a", "bob", "carol"});
    registry.setPendingPrivateTab(3);
    registry.activatePendingPrivateTab(false);
    EXPECT_EQ(registry.activeIndex(), 0) << "the user is typing";
    EXPECT_EQ(registry.pendingPrivateTab(), 3);

    registry.closeWindow(2);
    EXPECT_EQ(registry.pendingPrivateTab(), 2);
    registry.activatePendingPrivateTab(true);
    EXPECT_EQ(registry.activeIndex(), 2);
    EXPECT_EQ(registry.currentTarget(), "carol");
    EXPECT_EQ(registry.pendingPrivateTab(), 0);

    // A pending window closed before the idle cycle is forgotten.
    registry.createWindow("dave");
    registry.setPendingPrivateTab(3);
    registry.closeWindow(3);
    EXPECT_EQ(registry.pendingPrivateTab(), 0);
    registry.activatePendingPrivateTab(true);
    EXPECT_EQ(registry.activeIndex(), 2);
}

TEST_F(WindowRegistryTest, RenameAnnouncesOnlyChanges) {
    open({"bob"});
    SignalLog renamed(&registry, &WindowRegistry::windowRenamed);
    registry.renameWindow(1, "bobby");
    registry.renameWindow(1, "bobby");
    EXPECT_EQ(registry.caption(1), "bobby");
    EXPECT_EQ(renamed.count(), 1);
}

TEST_F(WindowRegistryTest, MultipageModeOffLeavesOnlyTheServerWindow) {
    open({"#a", "bob"});
    registry.setMultipageMode(true);
    EXPECT_EQ(registry.count(), 3);
    registry.setMultipageMode(false);
    EXPECT_FALSE(settings.tabbed);
    EXPECT_EQ(registry.count(), 1);
}

TEST_F(WindowRegistryTest, IsChannelName) {
    EXPECT_TRUE(WindowRegistry::isChannelName("#x"));
    EXPECT_TRUE(WindowRegistry::isChannelName("&x"));
    EXPECT_FALSE(WindowRegistry::isChannelName("x#"));
    EXPECT_FALSE(WindowRegistry::isChannelName(""));
    EXPECT_FALSE(WindowRegistry::isChannelName("+x"));
}

} // namespace
