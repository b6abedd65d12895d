#include "app/FrameLifecycle.h"

FrameLifecycle::CloseAction FrameLifecycle::requestClose(CloseSource source, bool xMinimize, bool needsConfirmation) {
    if (m_state == State::Closed)
        return CloseAction::Accept;
    if (m_state == State::Closing)
        return CloseAction::Ignore;
    if (source == CloseSource::Window && xMinimize)
        // Already in the tray there is nothing left to minimize.
        return m_inTray ? CloseAction::Ignore : CloseAction::MinimizeToTray;
    if (source != CloseSource::Termination && needsConfirmation && !m_exitAgreed)
        return CloseAction::AskToExit;
    m_state = State::Closing;
    return CloseAction::StartClosing;
}
