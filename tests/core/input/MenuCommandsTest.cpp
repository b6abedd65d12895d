/*
 * Tests MenuCommands built over real Settings, WindowRegistry and EventState, with four callbacks
 * that record what reaches the command interpreter, the raw wire, the encoded wire and the DCC
 * starter. Every nick item first takes a popup subject and then runs with the channel the menu was
 * opened for. The tests check the lines each item produces, that the subject is used up, and that
 * a bad subject or channel produces nothing. The last two tests check CommandProcessor::lineFor
 * and the dialog texts it takes from a language section.
 */
#include "input/MenuCommands.h"

#include "config/Settings.h"
#include "input/CommandProcessor.h"
#include "irc/EventState.h"
#include "output/WindowRegistry.h"

#include <gtest/gtest.h>

namespace {

using NickItem = MenuCommands::NickItem;
using ChannelItem = MenuCommands::ChannelItem;
using TabItem = MenuCommands::TabItem;

class Menus : public ::testing::Test {
protected:
    // The server window takes index 0, so any tab opened later, such as a query, has an index of 1
    // or more.
    Menus() { windows.createServerWindow("irc.example"); }

    // What the interpreter (`run`), the wire (`raw`) and the converted wire
    // (`encoded`) receive for one item.
    struct Outcome {
        QList<QByteArray> run, raw, encoded;
    };
    // The subject must be set before runNickItem, which reads it; the lists are cleared first so
    // the Outcome holds only this item's lines.
    Outcome nickItem(const QByteArray& nick, NickItem item, const QByteArray& channel) {
        clear();
        menus.setPopupSubject(nick);
        menus.runNickItem(item, channel);
        return {run, raw, encoded};
    }
    void clear() {
        run.clear();
        raw.clear();
        encoded.clear();
    }

    Settings settings;
    WindowRegistry windows{settings};
    EventState state;
    // clear() leaves dcc alone, so it collects every DCC request made during a test.
    QList<QByteArray> run, raw, encoded, dcc;
    // The Services order is settings, windows, state, then the interpreter, raw, encoded and DCC
    // sinks; each lambda appends to the list of the same name.
    MenuCommands menus{MenuCommands::Services{
        settings,
        windows,
        state,
        [this](const QByteArray& line) { run.append(line); },
        [this](const QByteArray& line) { raw.append(line); },
        [this](const QByteArray& line) { encoded.append(line); },
        [this](const QByteArray& nick) { dcc.append(nick); },
    }};
};

TEST_F(Menus, NickItemsRunTheirCommandsOnTheChannelTheMenuWasFor) {
    struct Case {
        NickItem item;
        QList<QByteArray> lines;
    };
    // The CTCP items run short commands that take only the nick; BanKickNick gives two lines, the
    // ban before the kick.
    const Case cases[] = {
        {NickItem::Whois, {"/WHOIS bob"}},
        {NickItem::Whowas, {"/WHOWAS bob"}},
        {NickItem::Op, {"/MODE #a +o bob"}},
        {NickItem::Deop, {"/MODE #a -o bob"}},
        {NickItem::Voice, {"/MODE #a +v bob"}},
        {NickItem::Devoice, {"/MODE #a -v bob"}},
        {NickItem::Kick, {"/KICK #a bob"}},
        {NickItem::BanNick, {"/MODE #a +b bob"}},
        {NickItem::BanKickNick, {"/MODE #a +b bob", "/KICK #a bob"}},
        {NickItem::CtcpFinger, {"/F bob"}},
        {NickItem::CtcpPing, {"/P bob"}},
        {NickItem::CtcpTime, {"/T bob"}},
        {NickItem::CtcpVersion, {"/V bob"}},
        {NickItem::CtcpClientInfo, {"/C bob"}},
        {NickItem::CtcpSound, {"/S bob"}},
    };
    // A /join elsewhere has moved the target; the menu's channel still holds.
    windows.setCurrentTarget("#elsewhere");
    // The subject is cleared after each item, so each case relies on nickItem setting it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.item));
        EXPECT_EQ(nickItem("bob", c.item, "#a").run, c.lines);
        EXPECT_TRUE(menus.popupSubject().isEmpty()) << "a subject serves one item";
    }
}

TEST_F(Menus, NothingRunsWithoutAUsableSubjectOrChannel) {
    struct Case {
        const char* name;
        QByteArray nick;
        NickItem item;
        QByteArray channel;
    };
    // A subject with a comma, a blank or a control character is refused. So is a channel that is
    // empty, lacks the "#" of a channel, or holds a list.
    const Case cases[] = {
        {"no subject", "", NickItem::Whois, "#a"},
        {"two nicks", "bob,carol", NickItem::Kick, "#a"},
        {"a blank", "bob carol", NickItem::Whois, "#a"},
        {"a control character", "bob\rQUIT", NickItem::Whois, "#a"},
        {"no channel", "bob", NickItem::Op, ""},
        {"a private tab is no channel", "bob", NickItem::Kick, "alice"},
        {"a channel list", "bob", NickItem::Op, "#a,#b"},
        {"address ban without channel", "bob", NickItem::BanAddress, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = nickItem(c.nick, c.item, c.channel);
        EXPECT_TRUE(out.run.isEmpty());
        EXPECT_TRUE(out.raw.isEmpty());
        // The BanAddress case with no channel must not leave a ban marked as pending either.
        EXPECT_FALSE(state.banByAddressPending);
    }
}

// An address ban sends a raw WHOIS and records the channel, the nick and the kick choice in
// EventState, with banByAddressPending set.
TEST_F(Menus, AddressBanAsksWhoisAndRemembersWhatToDo) {
    for (const bool kick : {false, true}) {
        SCOPED_TRACE(kick);
        // The flag is reset so the second pass shows it set again, not left over from the first.
        state.banByAddressPending = false;
        const Outcome out = nickItem("bob", kick ? NickItem::BanKickAddress : NickItem::BanAddress, "#a");
        EXPECT_TRUE(out.run.isEmpty());
        // The WHOIS goes to the raw wire, so it has no "/" and nothing reaches the interpreter.
        EXPECT_EQ(out.raw, QList<QByteArray>{"WHOIS bob"});
        EXPECT_TRUE(state.banByAddressPending);
        EXPECT_EQ(state.banChannel, "#a");
        EXPECT_EQ(state.banNick, "bob");
        EXPECT_EQ(state.banAlsoKick, kick);
        EXPECT_TRUE(menus.popupSubject().isEmpty());
    }
}

// Query opens a tab for the nick; DCC needs no channel and hands the nick to the DCC callback.
TEST_F(Menus, QueryOpensTheNicksTabAndDccGoesToTheTransfers) {
    nickItem("bob", NickItem::Query, "#a");
    EXPECT_GE(windows.findWindow("bob"), 1);
    nickItem("bob", NickItem::DccSendFile, "");
    EXPECT_EQ(dcc, QList<QByteArray>{"bob"});
}

// Ignore compares without regard to case: "bob" after "Bob" adds nothing, and the first spelling
// stays. Unignore removes every case variant, and removing the last entry leaves the list empty.
TEST_F(Menus, IgnoreAddsOnceAndUnignoreRemovesEveryCopy) {
    settings.ignore = {"spam"};
    nickItem("Bob", NickItem::Ignore, "");
    nickItem("bob", NickItem::Ignore, "");
    EXPECT_EQ(settings.ignore, (QList<QByteArray>{"spam", "Bob"}));
    settings.ignore = {"bob", "spam", "BOB"};
    nickItem("bob", NickItem::Unignore, "");
    EXPECT_EQ(settings.ignore, QList<QByteArray>{"spam"});
    nickItem("spam", NickItem::Unignore, "");
    EXPECT_TRUE(settings.ignore.isEmpty());
    nickItem("bob", NickItem::Ignore, "");
    EXPECT_EQ(settings.ignore, QList<QByteArray>{"bob"});
}

TEST_F(Menus, ChannelTabAndListItems) {
    const std::pair<ChannelItem, QByteArray> channelCases[] = {
        {ChannelItem::Join, "/JOIN #dev"}, {ChannelItem::Part, "/PART #dev"},   {ChannelItem::Names, "/NAMES #dev"},
        {ChannelItem::Mode, "/MODE #dev"}, {ChannelItem::Topic, "/TOPIC #dev"},
    };
    for (const auto& [item, line] : channelCases) {
        clear();
        // setPopupSubject returns whether the subject was accepted.
        ASSERT_TRUE(menus.setPopupSubject("#dev"));
        menus.runChannelItem(item);
        EXPECT_EQ(run, QList<QByteArray>{line});
    }
    // "[#a,0]" in someone's text must not part every channel.
    clear();
    // Because the subject is refused, runChannelItem has no subject and runs nothing.
    EXPECT_FALSE(menus.setPopupSubject("#a,0"));
    menus.runChannelItem(ChannelItem::Part);
    EXPECT_TRUE(run.isEmpty());

    // Tab items take the tab's channel; the server-wide items (INFO, LUSERS, MOTD, TIME) ignore
    // it.
    const std::pair<TabItem, QByteArray> tabCases[] = {
        {TabItem::ListUsers, "/NAMES #dev"},  {TabItem::ShowTopic, "/TOPIC #dev"},
        {TabItem::ShowBans, "/MODE #dev +b"}, {TabItem::Info, "/INFO"},
        {TabItem::Lusers, "/LUSERS"},         {TabItem::MessageOfTheDay, "/MOTD"},
        {TabItem::ServerTime, "/TIME"},
    };
    for (const auto& [item, line] : tabCases) {
        clear();
        menus.runTabItem(item, "#dev");
        EXPECT_EQ(run, QList<QByteArray>{line});
    }

    clear();
    // joinConfigured passes the key along through the interpreter. The listed-channel calls go to
    // the encoded wire without a "/", and "#a,0" is dropped there, so encoded holds two lines.
    menus.joinConfigured("#news key");
    EXPECT_EQ(run, QList<QByteArray>{"/JOIN #news key"});
    menus.joinListedChannel("#list");
    menus.namesOfListedChannel("#list");
    menus.joinListedChannel("#a,0");
    EXPECT_EQ(encoded, (QList<QByteArray>{"JOIN #list", "NAMES #list"}));
}

// Index 0 (Join) adds "#" unless the name starts with "#" or "&". Index 1 (Part) with no
// parameters uses the current target only in the "#a" case; "&b" gives a bare "/PART". Index 5
// (Kick) makes everything after the nick a trailing ":" parameter. Index 8 gives "/AWAY".
TEST(CommandProcessor, OkTurnsTheParametersIntoACommandLine) {
    struct Case {
        int index;
        QByteArray parameters;
        QByteArray currentTarget;
        QByteArray line;
    };
    const Case cases[] = {
        {0, "dev", "", "/JOIN #dev"},
        {0, "&dev", "", "/JOIN &dev"},
        {0, "#dev", "", "/JOIN #dev"},
        // For Join a "/" is part of the channel name.
        {0, "/quit", "", "/JOIN #/quit"},
        {1, "", "#a", "/PART #a"},
        {1, "", "&b", "/PART"},
        {1, "#c", "#a", "/PART #c"},
        {5, "#a bob flooding again", "", "/KICK #a bob :flooding again"},
        {8, "", "", "/AWAY"},
        // Elsewhere a parameter text that is a command runs as one.
        {5, "/quit bye", "", "/quit bye"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.constData());
        EXPECT_EQ(CommandProcessor::lineFor(c.index, c.parameters, c.currentTarget), c.line);
    }
}

// Without a "Cmd" section the built-in English texts are used. With one, entry 1 is the caption,
// entries 2 and 3 the button texts, and prompt(i) is entry i+4, so prompt 18 is "text 22".
TEST(CommandProcessor, TextsComeFromTheLanguageFileWhenItHasThem) {
    LanguageTexts language;
    EXPECT_EQ(CommandProcessor::caption(language), "Command processor");
    EXPECT_EQ(CommandProcessor::prompt(0, language), "Enter the channel name which you would to connect");
    EXPECT_EQ(CommandProcessor::prompt(18, language), "CTCP SOUND");
    // 22 entries, exactly enough to reach prompt 18.
    QList<QByteArray> entries;
    for (int i = 1; i <= 22; ++i)
        entries.append("text " + QByteArray::number(i));
    language.setSection("Cmd", entries);
    EXPECT_EQ(CommandProcessor::caption(language), "text 1");
    EXPECT_EQ(CommandProcessor::okText(language), "text 2");
    EXPECT_EQ(CommandProcessor::cancelText(language), "text 3");
    EXPECT_EQ(CommandProcessor::prompt(0, language), "text 4");
    EXPECT_EQ(CommandProcessor::prompt(18, language), "text 22");
}

} // namespace
