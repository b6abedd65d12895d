// The client's core against a real IRC server, with another user played by
// the test: joins, talk, actions, a private conversation, CTCP, nick
// changes, modes, kicks, topics, invitations and quits reach the right tabs
// and member lists, and the logs.
#include "ClientFolder.h"
#include "IrcPeer.h"
#include "NgircdFixture.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "input/CommandInterpreter.h"
#include "irc/IrcConnection.h"
#include "output/ChannelListModel.h"
#include "output/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 15000;

// What each window has shown, as plain text.
class ScreenRecorder {
public:
    // The constructor follows the windows that already exist and, through windowAdded, every
    // window opened later. A tab opened by a join or a private message is therefore recorded from
    // its first line. All connections have m_context as their receiver, so they end when the
    // recorder is destroyed.
    explicit ScreenRecorder(WindowRegistry& windows) : m_windows(windows) {
        for (int i = 0; i < windows.count(); ++i)
            follow(windows.window(i));
        QObject::connect(&windows, &WindowRegistry::windowAdded, &m_context,
                         [this](int index) { follow(m_windows.window(index)); });
    }

    // The window is looked up by caption on every call, so a private tab renamed by a nick change
    // is still found under its new caption. The answer is empty while no window has that caption.
    QList<QByteArray> lines(const QByteArray& caption) const {
        const int index = m_windows.findWindow(caption);
        return index < 0 ? QList<QByteArray>() : m_lines.value(m_windows.window(index));
    }
    // Polls until any recorded line of the tab contains the text as a substring, so a check can
    // give only part of a line. Returns false once timeoutMs has passed.
    bool shows(const QByteArray& caption, const QByteArray& text, int timeoutMs = kTimeoutMs) const {
        return waitFor(
            [&] {
                for (const QByteArray& line : lines(caption))
                    if (line.contains(text))
                        return true;
                return false;
            },
            timeoutMs);
    }

private:
    // Only the plain text of each appended line is kept. It is stored under the window's pointer,
    // which stays the key even when the caption changes.
    void follow(ConversationWindow* window) {
        QObject::connect(window, &ConversationWindow::lineAppended, &m_context,
                         [this, window](const OutputLine& line) { m_lines[window].append(line.text); });
    }

    WindowRegistry& m_windows;
    // Receiver object for every connection made here; its lifetime bounds them.
    QObject m_context;
    QHash<ConversationWindow*, QList<QByteArray>> m_lines;
};

// Nick list entries as shown, with their prefix (for example "@tester" or "+peer"). The result is
// empty when the channel has no tab or the tab has no nick list.
QList<QByteArray> memberTexts(Client& client, const QByteArray& channel) {
    QList<QByteArray> out;
    const int index = client.windows()->findWindow(channel);
    if (index < 0 || !client.windows()->window(index)->nickList())
        return out;
    for (const NickEntry& entry : client.windows()->window(index)->nickList()->entries())
        out.append(entry.text);
    return out;
}

TEST(ClientAgainstServer, ChannelLifeReachesWindowsListsAndLogs) {
    NgircdFixture server;
    ASSERT_TRUE(server.start({})) << server.errorText().toStdString();
    // SaveLog and SeparateLogs give the per-channel file Logs/#test.log that is read near the end
    // of the test.
    ClientFolder folder("[Main]\r\nNickname=tester\r\nSaveLog=1\r\nSeparateLogs=1\r\nShowAddress=0\r\n"
                        "[IRC-Servers]\r\nServerCount=1\r\nServer1=127.0.0.1:" +
                        QByteArray::number(server.port()) + "\r\n");
    ASSERT_TRUE(folder.isValid());
    Client client;
    folder.load(client);
    ScreenRecorder screen(*client.windows());
    IrcConnection* connection = client.connection();
    WindowRegistry& windows = *client.windows();

    connection->connectOrDisconnect();
    ASSERT_TRUE(screen.shows("127.0.0.1", "Welcome")) << server.log().toStdString();
    EXPECT_EQ(client.settings().nickname, "tester");

    // We join: the tab opens in front and the names reply lists us as operator.
    connection->SendLine("JOIN #test");
    ASSERT_TRUE(screen.shows("#test", "* tester joins #test"));
    EXPECT_EQ(windows.currentTarget(), "#test");
    ASSERT_TRUE(screen.shows("127.0.0.1", "Users on #test: @tester"));
    // The member list fills from the names reply, which can arrive after the join line, so it is
    // waited for.
    ASSERT_TRUE(waitFor([&] { return memberTexts(client, "#test") == QList<QByteArray>{"@tester"}; }));

    IrcPeer peer("peer");
    ASSERT_TRUE(peer.connectTo(server.port()));
    peer.send("JOIN #test");
    ASSERT_TRUE(screen.shows("#test", "* peer joins #test"));
    EXPECT_EQ(memberTexts(client, "#test"), (QList<QByteArray>{"@tester", "peer"}));

    // \002 is a formatting control byte; the shown line must not contain it, so "hello
    // \002everyone" appears as "hello everyone".
    peer.send("PRIVMSG #test :hello \002everyone");
    ASSERT_TRUE(screen.shows("#test", "<peer> hello everyone"));
    peer.send("PRIVMSG #test :\001ACTION waves\x01");
    ASSERT_TRUE(screen.shows("#test", "* peer waves"));

    // A private message opens the sender's tab.
    peer.send("PRIVMSG tester :psst");
    ASSERT_TRUE(screen.shows("peer", "<peer> psst"));

    peer.send("PRIVMSG tester :\x01VERSION\x01");
    // The CTCP query must be answered by the client with a NOTICE in the same \x01-framed form.
    ASSERT_TRUE(peer.waitForLine("NOTICE peer :\x01VERSION Quorvel v4.05\x01"));
    peer.send("PRIVMSG tester :\x01PING 42\x01");
    // The PING argument 42 must come back unchanged.
    ASSERT_TRUE(peer.waitForLine("NOTICE peer :\x01PING 42\x01"));

    connection->SendLine("MODE #test +v peer");
    ASSERT_TRUE(screen.shows("#test", "* tester sets mode #test +v peer"));
    EXPECT_EQ(memberTexts(client, "#test"), (QList<QByteArray>{"@tester", "+peer"}));

    peer.send("NICK peer2");
    ASSERT_TRUE(screen.shows("#test", "* peer is now known as peer2"));
    EXPECT_EQ(memberTexts(client, "#test"), (QList<QByteArray>{"@tester", "+peer2"}));
    // Found at an index of at least 1, so an existing private tab other than the one at index 0
    // took the new nick.
    EXPECT_GE(windows.findWindow("peer2"), 1) << "the private tab follows the nick";

    connection->SendLine("TOPIC #test :a new topic");
    ASSERT_TRUE(screen.shows("#test", "* tester changes #test topic: a new topic"));

    connection->SendLine("KICK #test peer2 :out you go");
    // The expected text has no closing parenthesis: shows matches substrings, so only the start of
    // the reason is checked.
    ASSERT_TRUE(screen.shows("#test", "* tester kicks peer2 from channel #test (out you go"));
    EXPECT_EQ(memberTexts(client, "#test"), QList<QByteArray>{"@tester"});

    peer.send("JOIN #other");
    // 366 ends the names reply, so the peer is on #other before it invites.
    ASSERT_TRUE(peer.waitForLine("366 peer2 #other"));
    peer.send("INVITE tester #other");
    ASSERT_TRUE(screen.shows("#test", "* peer2 invites tester to join #other"));

    peer.send("JOIN #test");
    ASSERT_TRUE(screen.shows("#test", "* peer2 joins #test"));
    peer.send("QUIT :gone fishing");
    // The quit reason is shown in quotes in every channel the user shared.
    ASSERT_TRUE(screen.shows("#test", "* peer2 quits (\"gone fishing\")"))
        << screen.lines("#test").join("\n").toStdString();
    // The private tab opened by the earlier message gets the quit as well.
    ASSERT_TRUE(screen.shows("peer2", "* peer2 quits"));
    EXPECT_EQ(memberTexts(client, "#test"), QList<QByteArray>{"@tester"});

    // Leaving closes the tab.
    connection->SendLine("PART #test");
    ASSERT_TRUE(waitFor([&] { return windows.findWindow("#test") < 0; }));

    QFile log(folder.path() + "/Logs/#test.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("<peer> hello everyone"));
    EXPECT_TRUE(logged.contains("* peer2 quits (\"gone fishing\")"));

    connection->connectOrDisconnect();
    ASSERT_TRUE(waitFor([&] { return !connection->isConnected(); }));
    // After disconnecting, only one window remains; the private tab has closed with the rest.
    EXPECT_EQ(windows.count(), 1);
}

TEST(ClientAgainstServer, OnConnectActionsJoinRunCommandsAndListChannels) {
    NgircdFixture server;
    ASSERT_TRUE(server.start({})) << server.errorText().toStdString();
    IrcPeer peer("peer");
    ASSERT_TRUE(peer.connectTo(server.port()));
    peer.send("JOIN #three");
    ASSERT_TRUE(peer.waitForLine("366 peer #three"));
    peer.send("TOPIC #three :the peer's \x02topic");
    // Waits for the server's relay of the topic change, so the topic is set before the client
    // joins.
    ASSERT_TRUE(peer.waitForLine("TOPIC #three"));

    ClientFolder folder("[Main]\r\nNickname=tester\r\n[IRC-Servers]\r\nServerCount=1\r\nServer1=127.0.0.1:" +
                        QByteArray::number(server.port()) + "\r\n");
    ASSERT_TRUE(folder.isValid());
    Client client;
    folder.load(client);
    Settings& s = client.settings();
    s.autoJoin = true;
    s.channels = {"#one", "#two", "#three"};
    // Indexes into channels: 0 and 2 are #one and #three, so #two stays unjoined, as checked
    // below.
    s.hotChannels = {0, 2};
    // The first command carries delay markers, and "//a note to self" must not be sent. The checks
    // below find both messages in this order.
    s.autoexec = {"/msg peer first%DELAY%%delay%", "//a note to self", "/msg peer second"};
    ScreenRecorder screen(*client.windows());
    WindowRegistry& windows = *client.windows();

    client.connection()->connectOrDisconnect();
    // The hot channels: the first one last, so it ends up addressed.
    ASSERT_TRUE(screen.shows("#three", "joins #three")) << server.log().toStdString();
    ASSERT_TRUE(screen.shows("#one", "joins #one"));
    // A lower window index for #three shows it was joined before #one.
    EXPECT_LT(windows.findWindow("#three"), windows.findWindow("#one"));
    EXPECT_EQ(windows.currentTarget(), "#one");
    EXPECT_LT(windows.findWindow("#two"), 0);
    // The topic of a channel joined shows in that channel.
    ASSERT_TRUE(screen.shows("#three", "* Topic #three: the peer's topic"));
    ASSERT_TRUE(screen.shows("#three", "* Set by peer"));

    // Then the start-up commands, in order, the note skipped.
    ASSERT_TRUE(peer.waitForLine("PRIVMSG peer :second"));
    // Positions of both messages in the peer's received lines; -1 stays when one is missing, which
    // fails the checks below.
    qsizetype first = -1;
    qsizetype second = -1;
    for (qsizetype i = 0; i < peer.lines().size(); ++i) {
        if (peer.lines().at(i).endsWith("PRIVMSG peer :first"))
            first = i;
        if (peer.lines().at(i).endsWith("PRIVMSG peer :second"))
            second = i;
    }
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);

    // The channel list fills its tab.
    ASSERT_TRUE(client.interpreter()->enter("/list", false));
    ASSERT_TRUE(waitFor([&] {
        const int tab = windows.findWindow(windows.channelListCaption());
        // The list tab must exist, must not be at index 0, and must carry the mark for a finished
        // list.
        return tab > 0 && windows.window(tab)->tabMark() == TabMarkListComplete;
    }));
    QSet<QByteArray> listed;
    for (int i = 0; i < client.channelList()->rowCount(); ++i)
        listed.insert(client.channelList()->row(i).channel);
    EXPECT_TRUE(listed.contains("#one") && listed.contains("#three")) << listed.size();
}

} // namespace
