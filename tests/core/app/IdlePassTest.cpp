/*
 * IdlePass runs against a loaded Client whose output frame state reports the frame on screen and
 * in front, with an input line the test can mark full or empty. The tests check that a caption is
 * signalled only when it changes, and that a pending private tab is switched to only on an empty
 * input line. SetUp attaches the frame state, and TearDown detaches it.
 */
#include "app/IdlePass.h"
#include "ClientFolder.h"
#include "app/Client.h"
#include "output/FrameState.h"
#include "output/NickList.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"

#include <gtest/gtest.h>

namespace {

// This frame state is never minimized to the tray and always in front; only the input line's
// emptiness changes during a test.
class TypingFrame : public FrameState {
public:
    bool isInputLineEmpty() const override { return inputEmpty; }
    bool isMinimizedToTray() const override { return false; }
    bool isForeground() const override { return true; }
    bool inputEmpty = true;
};

class IdlePassTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_folder.load(m_client);
        m_client.output()->setFrameState(&m_frame);
        // Every caption that is signalled is kept in order, so the tests can count the signals and
        // read the last one.
        QObject::connect(m_client.idlePass(), &IdlePass::captionChanged,
                         [this](const QByteArray& caption) { m_captions.append(caption); });
    }
    // The frame is declared after the client, so it is destroyed first; detaching it here keeps
    // the output from holding a destroyed frame.
    void TearDown() override { m_client.output()->setFrameState(nullptr); }

    // The nickname and the server here appear in every caption checked below.
    ClientFolder m_folder{"[Main]\r\nNickname=bob\r\n[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example:6667\r\n"};
    Client m_client;
    TypingFrame m_frame;
    QList<QByteArray> m_captions;
};

TEST_F(IdlePassTest, CaptionIsAnnouncedOnlyWhenItChanges) {
    IdlePass* pass = m_client.idlePass();
    WindowRegistry& windows = *m_client.windows();
    pass->run();
    pass->run();
    // The caption at start is the plain one, so two passes signal nothing.
    EXPECT_TRUE(m_captions.isEmpty()) << "the window starts with the plain caption";

    windows.createWindow("#chat");
    windows.window(1)->nickList()->add("alice");
    windows.window(1)->nickList()->add("bob");
    windows.tabChanged(1);
    pass->run();
    pass->run();
    // Two passes after the tab change give one signal, since the second finds the caption
    // unchanged.
    ASSERT_EQ(m_captions.size(), 1);
    // The number in brackets follows the channel's nick list, two names here.
    EXPECT_EQ(m_captions.last(), "#chat (2) - Quorvel v4.05 [bob@irc.example:6667]");

    windows.window(1)->nickList()->add("carol");
    pass->run();
    EXPECT_EQ(m_captions.last(), "#chat (3) - Quorvel v4.05 [bob@irc.example:6667]");
    // Status part 2 holds the current target with a leading space, and part 1 the connection
    // state.
    EXPECT_EQ(pass->statusText(2), " #chat");
    EXPECT_EQ(pass->statusText(1), " Disconnected");
}

TEST_F(IdlePassTest, PendingPrivateTabWaitsForAnEmptyInputLine) {
    WindowRegistry& windows = *m_client.windows();
    windows.createWindow("alice");
    windows.setPendingPrivateTab(1);
    // With text in the input line, the pass leaves the active tab alone.
    m_frame.inputEmpty = false;
    m_client.idlePass()->run();
    EXPECT_EQ(windows.activeIndex(), 0);

    m_frame.inputEmpty = true;
    m_client.idlePass()->run();
    EXPECT_EQ(windows.activeIndex(), 1);
    EXPECT_EQ(windows.currentTarget(), "alice");
    // The switch clears the pending tab to 0, so a later pass does not switch again.
    EXPECT_EQ(windows.pendingPrivateTab(), 0);
    // The caption was made earlier in that pass; the next one follows.
    m_client.idlePass()->run();
    ASSERT_FALSE(m_captions.isEmpty());
    EXPECT_EQ(m_captions.last(), "alice - Quorvel v4.05 [bob@irc.example:6667]");
}

} // namespace
