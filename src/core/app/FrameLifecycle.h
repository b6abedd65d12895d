#pragma once

// The main window's life between shown and gone: whether it is hidden in the
// tray, whether the user agreed to exit, whether the close sequence is under
// way or over, and what each close request does in each of those states.
// The window only carries the answers out.
class FrameLifecycle {
public:
    enum class CloseSource {
        // The title bar's close button, the window menu, the window manager's
        // close key: what the minimize-to-tray setting turns into minimizing.
        Window,
        // File > Exit, the tray menu's Exit, a yes to the exit question.
        ExitCommand,
        // A termination signal or the end of the desktop session: no question.
        Termination,
    };

    enum class CloseAction {
        Accept,         // the sequence is over: let the window close
        Ignore,         // nothing to do (the sequence is under way, or already hidden)
        MinimizeToTray, // minimize as the close button does with XMinimize
        AskToExit,      // connected: ask first
        StartClosing,   // run the close sequence; the window closes when it ends
    };

    CloseAction requestClose(CloseSource source, bool xMinimize, bool needsConfirmation);

    // A minimize reached the window: true when it goes to the tray instead
    // of the task bar. `fromClose` marks a minimize that a close request or
    // Esc asked for.
    static bool minimizeGoesToTray(bool toTray, bool xMinimize, bool fromClose) {
        return toTray || (xMinimize && fromClose);
    }

    // The window's own restore command (the title bar's button of a maximized
    // window) leaves it this much narrower and lower than before maximizing.
    static constexpr int kRestoreShrink = 50;
    // Maximized to normal, not a return from the task bar or the tray.
    static bool isRestoreFromMaximized(bool wasMaximized, bool wasMinimized, bool isMaximized, bool isMinimized) {
        return wasMaximized && !wasMinimized && !isMaximized && !isMinimized;
    }

    bool isInTray() const { return m_inTray; }
    void setInTray(bool inTray) { m_inTray = inTray; }
    bool isExitAgreed() const { return m_exitAgreed; }
    void agreeToExit() { m_exitAgreed = true; }
    bool isClosing() const { return m_state == State::Closing; }
    bool isClosed() const { return m_state == State::Closed; }
    void closeSequenceFinished() { m_state = State::Closed; }

private:
    enum class State { Open, Closing, Closed };
    State m_state = State::Open;
    bool m_inTray = false;
    bool m_exitAgreed = false;
};
