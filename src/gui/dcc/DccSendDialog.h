#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class Client;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Send File": the file, the nick and the port of an offer, and its
// progress. Hidden rather than closed while a transfer runs.
class DccSendDialog : public QDialog {
    Q_OBJECT
public:
    DccSendDialog(Client& client, const QByteArray& nick, QWidget* parent);
    ~DccSendDialog() override;

    void send();
    void cancel();
    void setFile(const QString& path);
    // Whether a transfer runs while the dialog is hidden.
    bool isRunningHidden() const;

signals:
    void hiddenChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void refresh();
    void setInputsEnabled(bool enabled);
    void keepChoices();

    Client& m_client;
    QLineEdit* m_file;
    QPushButton* m_browse;
    QLineEdit* m_nick;
    QLineEdit* m_port;
    QComboBox* m_packet;
    QComboBox* m_interface;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_send;
    QTimer m_refresh;
    QElapsedTimer m_started;
    bool m_finished = false;
    bool m_closing = false;
};
