#pragma once

#include "dcc/DccReceiveDialog.h"
#include "dcc/DccSendDialog.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class Client;
class QLabel;
class QWidget;
struct DccOffer;

// The windows of file transfers: the offer question, the send and receive
// dialogs, and the status-bar panel that shows a transfer and brings its
// hidden dialog back.
class DccWindows : public QObject {
    Q_OBJECT
public:
    // `restoreWindow` brings the main window back from the tray.
    DccWindows(Client& client, QWidget* window, QLabel* statusPanel, std::function<void()> restoreWindow = {});

    // "DCC Send File" of the Commands menu: a hidden dialog comes back,
    // otherwise a new one opens (when connected and none is open).
    void openSend();
    // A double click on the status panel.
    void bringBack();
    DccSendDialog* sendDialog() const { return m_send; }
    DccReceiveDialog* receiveDialog() const { return m_receive; }
    QMessageBox* offerQuestion() const { return m_question; }

private:
    void ask(const DccOffer& offer);
    void refreshPanel();

    Client& m_client;
    QWidget* m_window;
    QLabel* m_panel;
    QPointer<DccSendDialog> m_send;
    QPointer<DccReceiveDialog> m_receive;
    QPointer<QMessageBox> m_question;
    QTimer m_refresh;
    std::function<void()> m_restoreWindow;
};
