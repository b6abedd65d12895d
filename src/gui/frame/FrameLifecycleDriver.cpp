#include "frame/FrameLifecycleDriver.h"

#include "app/Client.h"
#include "frame/DialogHost.h"
#include "frame/FrameGeometry.h"
#include "frame/TrayIcon.h"
#include "notify/PopupManager.h"
#include "notify/SoundEvents.h"
#include "options/OptionsDialog.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

FrameLifecycleDriver::FrameLifecycleDriver(QMainWindow& window, Client& client, TrayIcon* tray, DialogHost* dialogs)
    : QObject(&window), m_window(window), m_client(client), m_tray(tray), m_dialogs(dialogs) {}

void FrameLifecycleDriver::wakeUp() {
    if (m_frame.isInTray()) {
        restoreFromTray();
        return;
    }
    // Back from the task bar as it was: a maximized window stays maximized.
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void FrameLifecycleDriver::minimizeAsClose() {
    m_minimizeFromClose = true;
    m_window.showMinimized();
    // The state change may arrive later from the window system.
    QTimer::singleShot(500, this, [this] { m_minimizeFromClose = false; });
}

void FrameLifecycleDriver::windowStateChanged(Qt::WindowStates before) {
    if (m_window.isMaximized() && !before.testFlag(Qt::WindowMaximized))
        m_sizeBeforeMaximize = m_window.normalGeometry().size();
    if (FrameLifecycle::isRestoreFromMaximized(before.testFlag(Qt::WindowMaximized),
                                               before.testFlag(Qt::WindowMinimized), m_window.isMaximized(),
                                               m_window.isMinimized()) &&
        m_sizeBeforeMaximize.isValid()) {
        // After the window manager has set the restored size; one restore
        // may be announced twice (by the widget and by its window), so the
        // size is set, not reduced again.
        const QSize target =
            m_sizeBeforeMaximize - QSize(FrameLifecycle::kRestoreShrink, FrameLifecycle::kRestoreShrink);
        QTimer::singleShot(0, this, [this, target] {
            if (m_window.windowState() == Qt::WindowNoState)
                m_window.resize(target);
        });
        return;
    }
    if (!m_window.isMinimized() || m_frame.isInTray())
        return;
    const Settings& s = m_client.settings();
    if (!FrameLifecycle::minimizeGoesToTray(s.toTray, s.xMinimize, m_minimizeFromClose))
        return;
    m_minimizeFromClose = false;
    // Without a tray the window stays minimized on the task bar: it must
    // never become unreachable.
    if (!m_tray->showIcon(m_window.windowTitle()))
        return;
    m_client.soundEvents()->stopFlashing();
    m_frame.setInTray(true);
    if (m_popups)
        m_popups->closeAll();
    QTimer::singleShot(0, &m_window, &QWidget::hide);
}

void FrameLifecycleDriver::restoreFromTray() {
    if (!m_tray->isIconShown() || m_dialogs->aboutDialog())
        return;
    if (m_popups)
        m_popups->closeAll();
    if (m_client.settings().trayBlinking)
        m_tray->stopBlinking();
    m_tray->hideIcon();
    m_frame.setInTray(false);
    wakeUp();
}

void FrameLifecycleDriver::closeWithoutQuestions() {
    // An open exit question is answered by this close.
    if (m_exitQuestion) {
        m_exitQuestion->disconnect(m_dialogs);
        m_exitQuestion->close();
    }
    closeFrom(FrameLifecycle::CloseSource::Termination);
}

void FrameLifecycleDriver::requestExit() {
    closeFrom(FrameLifecycle::CloseSource::ExitCommand);
}

void FrameLifecycleDriver::closeFrom(FrameLifecycle::CloseSource source) {
    m_closeSource = source;
    m_window.close();
    m_closeSource = FrameLifecycle::CloseSource::Window;
}

void FrameLifecycleDriver::closeEvent(QCloseEvent* event) {
    const auto action =
        m_frame.requestClose(m_closeSource, m_client.settings().xMinimize, m_client.needsExitConfirmation());
    if (action == FrameLifecycle::CloseAction::Accept) {
        event->accept();
        return;
    }
    // Every other answer keeps the window until the sequence has ended.
    event->ignore();
    switch (action) {
    case FrameLifecycle::CloseAction::MinimizeToTray:
        minimizeAsClose();
        break;
    case FrameLifecycle::CloseAction::AskToExit:
        askToExit();
        break;
    case FrameLifecycle::CloseAction::StartClosing:
        startCloseSequence();
        break;
    case FrameLifecycle::CloseAction::Accept:
    case FrameLifecycle::CloseAction::Ignore:
        break;
    }
}

void FrameLifecycleDriver::askToExit() {
    if (m_exitQuestion) {
        m_exitQuestion->raise();
        return;
    }
    const QByteArray question = m_client.language().text(
        "Options", 34, "You are now connected to a IRC server. The connection will be closed. Continue?");
    m_exitQuestion = m_dialogs->askYesNo(QStringLiteral("ExitQuestion"), question, [this](bool yes) {
        if (!yes)
            return;
        m_frame.agreeToExit();
        // After the question has gone: closing from inside its own signal
        // would delete the window under it.
        QMetaObject::invokeMethod(this, &FrameLifecycleDriver::requestExit, Qt::QueuedConnection);
    });
}

void FrameLifecycleDriver::startCloseSequence() {
    // An open Options dialog ends as Cancel: the sound switch it muted
    // while open is saved as the user left it.
    if (OptionsDialog* options = m_dialogs->optionsDialog())
        options->reject();
    FrameGeometry::store(m_window, m_client.settings());
    // The window stays while the server is given its time to answer the
    // QUIT; the rest of the sequence follows from the event loop.
    connect(&m_client, &Client::shutdownFinished, this, &FrameLifecycleDriver::finishCloseSequence,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_client.shutdown();
}

void FrameLifecycleDriver::finishCloseSequence() {
    m_frame.closeSequenceFinished();
    m_window.close();
    emit closed();
}
