/*
 * FrameLifecycle decides what a close request does from its source, the XMinimize setting, whether
 * the frame is in the tray and whether the exit question is due. The tests walk every case, then
 * the order of states: a yes to the question, the closing sequence that ignores further requests,
 * and the closed state that accepts the close. A separate test covers whether a minimize goes to
 * the tray.
 */
#include "app/FrameLifecycle.h"

#include <gtest/gtest.h>

namespace {

using Source = FrameLifecycle::CloseSource;
using Action = FrameLifecycle::CloseAction;

// Each case has a readable name used as the trace, and the action expected for that combination.
struct CloseCase {
    const char* name;
    Source source;
    bool xMinimize;
    bool inTray;
    bool connected; // the exit question is due
    Action expected;
};

// Every close source, with the close button's setting on and off, in the
// tray and on screen, connected and not.
const CloseCase kCloseCases[] = {
    {"button minimizes with XMinimize", Source::Window, true, false, false, Action::MinimizeToTray},
    {"button minimizes with XMinimize, connected", Source::Window, true, false, true, Action::MinimizeToTray},
    {"button in the tray does nothing more", Source::Window, true, true, true, Action::Ignore},
    {"button closes without XMinimize", Source::Window, false, false, false, Action::StartClosing},
    {"button asks when connected", Source::Window, false, false, true, Action::AskToExit},
    {"button from the tray asks when connected", Source::Window, false, true, true, Action::AskToExit},
    {"Exit closes despite XMinimize", Source::ExitCommand, true, false, false, Action::StartClosing},
    {"Exit asks despite XMinimize when connected", Source::ExitCommand, true, false, true, Action::AskToExit},
    {"tray Exit closes from the tray", Source::ExitCommand, true, true, false, Action::StartClosing},
    {"tray Exit asks from the tray", Source::ExitCommand, false, true, true, Action::AskToExit},
    {"Exit closes without XMinimize", Source::ExitCommand, false, false, false, Action::StartClosing},
    {"signal closes connected, with XMinimize", Source::Termination, true, false, true, Action::StartClosing},
    {"signal closes from the tray", Source::Termination, true, true, true, Action::StartClosing},
    {"signal closes without XMinimize", Source::Termination, false, true, false, Action::StartClosing},
};

// Each case gets a fresh frame. isClosing must be true exactly when the action is StartClosing,
// and never after a question, a minimize or an ignored request.
TEST(FrameLifecycle, EachCloseSourceInEachState) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        FrameLifecycle frame;
        frame.setInTray(c.inTray);
        EXPECT_EQ(frame.requestClose(c.source, c.xMinimize, c.connected), c.expected);
        EXPECT_EQ(frame.isClosing(), c.expected == Action::StartClosing);
    }
}

// After agreeToExit, being connected no longer brings up the question.
TEST(FrameLifecycle, AYesToTheQuestionLetsExitThrough) {
    FrameLifecycle frame;
    ASSERT_EQ(frame.requestClose(Source::Window, false, true), Action::AskToExit);
    frame.agreeToExit();
    // The close button with XMinimize still only minimizes; Exit closes.
    EXPECT_EQ(frame.requestClose(Source::Window, true, true), Action::MinimizeToTray);
    EXPECT_EQ(frame.requestClose(Source::ExitCommand, true, true), Action::StartClosing);
}

TEST(FrameLifecycle, TheSequenceRunsOnceAndThenTheWindowMayClose) {
    FrameLifecycle frame;
    // Not connected, Exit closes at once and the closing sequence begins.
    ASSERT_EQ(frame.requestClose(Source::ExitCommand, false, false), Action::StartClosing);
    // While the server is given its time, every further close waits: no
    // second QUIT, no second save, no question.
    for (const Source source : {Source::Window, Source::ExitCommand, Source::Termination})
        EXPECT_EQ(frame.requestClose(source, false, true), Action::Ignore);
    // Once the sequence is finished, even the close button with XMinimize, which would otherwise
    // minimize, is accepted.
    frame.closeSequenceFinished();
    EXPECT_TRUE(frame.isClosed());
    EXPECT_EQ(frame.requestClose(Source::Window, true, true), Action::Accept);
}

// The cases show that the result is true when toTray is set, or when xMinimize and fromClose are
// both set. For example, false, true, false gives false, because the minimize did not come from
// closing.
TEST(FrameLifecycle, MinimizeGoesToTheTray) {
    struct Case {
        bool toTray;
        bool xMinimize;
        bool fromClose;
        bool expected;
    };
    const Case cases[] = {
        {false, false, false, false}, {false, false, true, false}, {false, true, false, false},
        {false, true, true, true},    {true, false, false, true},  {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toTray << c.xMinimize << c.fromClose);
        EXPECT_EQ(FrameLifecycle::minimizeGoesToTray(c.toTray, c.xMinimize, c.fromClose), c.expected);
    }
}

} // namespace
