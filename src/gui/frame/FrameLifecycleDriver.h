#pragma once

#include "app/FrameLifecycle.h"

#include <QObject>
#include <QPointer>
#include <QSize>

class Client;
class DialogHost;
class PopupManager;
class QCloseEvent;
class QMainWindow;
class QMessageBox;
class TrayIcon;

// Carries out on the window what FrameLifecycle decides: minimizing to the
// tray and back, the 50-pixel restore of a maximized window, the exit
// question and the close sequence (QUIT, the server's answer, then closing).
class FrameLifecycleDriver : public QObject {
    Q_OBJECT
public:
    FrameLifecycleDriver(QMainWindow& window, Client& client, TrayIcon* tray, DialogHost* dialogs);

    // Popups are made after the frame's states; they close when the window
    // goes to the tray or comes back.
    void setPopups(PopupManager* popups) { m_popups = popups; }
    const FrameLifecycle& state() const { return m_frame; }

    void wakeUp();
    void closeWithoutQuestions();
    void requestExit();
    void minimizeAsClose();
    void restoreFromTray();
    // The window's own events, handed on.
    void closeEvent(QCloseEvent* event);
    void windowStateChanged(Qt::WindowStates before);

signals:
    void closed();

private:
    void closeFrom(FrameLifecycle::CloseSource source);
    void askToExit();
    void startCloseSequence();
    void finishCloseSequence();

    QMainWindow& m_window;
    Client& m_client;
    TrayIcon* m_tray;
    DialogHost* m_dialogs;
    PopupManager* m_popups = nullptr;
    FrameLifecycle m_frame;
    // What the close() under way was asked by; a close event without one came
    // from the window manager.
    FrameLifecycle::CloseSource m_closeSource = FrameLifecycle::CloseSource::Window;
    bool m_minimizeFromClose = false;
    QSize m_sizeBeforeMaximize;
    // The exit question while it is open: a termination signal answers it.
    QPointer<QMessageBox> m_exitQuestion;
};
