#include "output/WindowMenus.h"
#include "output/StatusPanels.h"
#include "output/TabStripInput.h"

#include <gtest/gtest.h>

namespace {

// The visibility table of the tab menu, one row per window kind.
TEST(WindowMenus, TabMenuVisibilityByKind) {
    struct Row {
        WindowKind kind;
        bool close, sep, channel, server, priv, list, join, away;
    };
    const Row rows[] = {
        {WindowKind::ServerWindow, false, false, false, true, false, false, true, true},
        {WindowKind::ChannelWindow, true, true, true, false, false, false, true, true},
        {WindowKind::PrivateWindow, true, true, false, false, true, false, true, true},
        {WindowKind::ChannelListWindow, true, false, false, false, false, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.kind));
        const TabMenuState m = WindowMenus::tabMenu(r.kind, "x", TabMarkRead, false);
        EXPECT_EQ(m.closeActiveTab, r.close);
        EXPECT_EQ(m.separatorAfterClose, r.sep);
        EXPECT_EQ(m.channelItems, r.channel);
        EXPECT_EQ(m.serverItems, r.server);
        EXPECT_EQ(m.privateItems, r.priv);
        EXPECT_EQ(m.channelListItems, r.list);
        EXPECT_EQ(m.joinSubmenu, r.join);
        EXPECT_EQ(m.away, r.away);
    }
}

TEST(WindowMenus, TabMenuLogItemOnlyWhenTheFileExists) {
    for (WindowKind kind : {WindowKind::ServerWindow, WindowKind::ChannelWindow, WindowKind::PrivateWindow}) {
        EXPECT_TRUE(WindowMenus::tabMenu(kind, "#a", TabMarkRead, true).log);
        EXPECT_FALSE(WindowMenus::tabMenu(kind, "#a", TabMarkRead, false).log);
    }
    EXPECT_FALSE(WindowMenus::tabMenu(WindowKind::ChannelListWindow, "Channels List", 4, true).log);
    EXPECT_EQ(WindowMenus::tabMenu(WindowKind::ChannelWindow, "#a", TabMarkRead, true).logCaption, "#a.log");
}

TEST(WindowMenus, TabMenuTextsAndChannelListState) {
    const TabMenuState priv = WindowMenus::tabMenu(WindowKind::PrivateWindow, "bob", TabMarkRead, false);
    EXPECT_EQ(priv.popupNick, "bob");
    EXPECT_EQ(priv.whoisCaption, "Whois bob");
    EXPECT_EQ(priv.whowasCaption, "Whowas bob");
    const TabMenuState ru = WindowMenus::tabMenu(WindowKind::PrivateWindow, "bob", TabMarkRead, false, {"Kto", "Byl"});
    EXPECT_EQ(ru.whoisCaption, "Kto bob");
    EXPECT_EQ(ru.whowasCaption, "Byl bob");
    const TabMenuState one = WindowMenus::tabMenu(WindowKind::PrivateWindow, "bob", TabMarkRead, false, {"Kto"});
    EXPECT_EQ(one.whoisCaption, "Whois bob") << "one language word is not enough";

    EXPECT_TRUE(WindowMenus::tabMenu(WindowKind::ChannelWindow, "#a", TabMarkRead, false).popupNick.isEmpty());
    EXPECT_FALSE(
        WindowMenus::tabMenu(WindowKind::ChannelListWindow, "L", TabMarkListLoading, false).channelListSortAndSave);
    EXPECT_TRUE(
        WindowMenus::tabMenu(WindowKind::ChannelListWindow, "L", TabMarkListComplete, false).channelListSortAndSave);
}

TEST(WindowMenus, NickMenu) {
    const NickMenuState op = WindowMenus::nickMenu("@bob", true);
    EXPECT_TRUE(op.open);
    EXPECT_EQ(op.popupNick, "bob");
    EXPECT_EQ(op.whoisCaption, "Whois bob");
    EXPECT_EQ(op.logCaption, "bob.log");
    EXPECT_TRUE(op.log);
    EXPECT_TRUE(op.queryAndControl);
    EXPECT_FALSE(WindowMenus::nickMenu("+carol", false).log);
    EXPECT_FALSE(WindowMenus::nickMenu("@", true).open);
    EXPECT_EQ(WindowMenus::nickHint("@a|b|c"), "@a!b!c");
}

TEST(TabStripInput, MouseActionTable) {
    using B = TabStripInput::Button;
    struct Case {
        B button;
        bool ctrl, shift, middleClose;
        TabMouseAction expect;
    };
    const Case cases[] = {
        {B::Middle, false, false, true, TabMouseAction::CloseActiveTab},
        {B::Middle, false, false, false, TabMouseAction::None},
        {B::Left, true, false, true, TabMouseAction::SetCurrentTarget},
        {B::Left, true, true, false, TabMouseAction::SetCurrentTarget}, // Ctrl+Shift acts as Ctrl only
        {B::Left, false, true, false, TabMouseAction::QuoteCaption},
        {B::Left, false, false, false, TabMouseAction::None},
        {B::Right, true, true, true, TabMouseAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabStripInput::mouseAction(c.button, c.ctrl, c.shift, c.middleClose), c.expect)
            << int(c.button) << c.ctrl << c.shift << c.middleClose;
}

TEST(TabStripInput, QuoteInput) {
    EXPECT_EQ(TabStripInput::quoteInput("%s,", "bob", "hi\r\nthere"), "bob, hithere");
    EXPECT_EQ(TabStripInput::quoteInput("%s: %s", "bob", ""), "bob: %s ");
    EXPECT_EQ(TabStripInput::quoteInput("to", "bob", "x"), "to x");
}

TEST(StatusPanels, PanelUnderTheMouse) {
    struct Case {
        int x, expect;
    };
    const Case cases[] = {{99, -1}, {100, 0}, {126, 0}, {127, 1}, {276, 1}, {277, 2},
                          {427, 3}, {626, 3}, {627, 4}, {926, 4}, {927, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(StatusPanels::panelAt(c.x, 100), c.expect) << c.x;
}

TEST(StatusPanels, HintsAndTexts) {
    EXPECT_EQ(StatusPanels::hint(3, true, true).text, "Upload active");
    EXPECT_EQ(StatusPanels::hint(3, false, true).languageKey, 30);
    EXPECT_EQ(StatusPanels::hint(3, false, false).text, "No minimized DCC transfers");
    EXPECT_EQ(StatusPanels::hint(2, false, false).languageKey, 25);
    EXPECT_EQ(StatusPanels::hint(4, true, false).languageKey, 0);
    EXPECT_EQ(StatusPanels::targetText("#a"), " #a");

    const StatusPanels::Swatch s = StatusPanels::swatch(QRect(2, 3, 27, 19), 19);
    EXPECT_EQ(s.back, QRect(QPoint(11, 7), QPoint(20, 16)));
    EXPECT_EQ(s.fore, QRect(QPoint(6, 4), QPoint(15, 13)));
    EXPECT_EQ(StatusPanels::progressWidth(200, 50), 98);
    EXPECT_EQ(StatusPanels::progressWidth(200, 150), 197);
}

} // namespace
