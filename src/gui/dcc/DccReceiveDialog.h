#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class Client;
class QLabel;
class QProgressBar;

// "Receive file": where an accepted offer goes, the questions about an
// existing file, and the progress. Hidden rather than closed while the
// transfer runs.
class DccReceiveDialog : public QDialog {
    Q_OBJECT
public:
    // `automatic`: the place is chosen already and the transfer under way.
    DccReceiveDialog(Client& client, bool automatic, QWidget* parent);
    ~DccReceiveDialog() override;

    // The place the user chose for the file.
    void placeAt(const QString& path);
    void cancel();
    bool isRunningHidden() const;

signals:
    void hiddenChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void chooseTarget();
    void start(const QString& path, bool resume);
    void refresh();

    Client& m_client;
    bool m_automatic;
    QLabel* m_sender;
    QLabel* m_file;
    QLabel* m_size;
    QProgressBar* m_progress;
    QLabel* m_status;
    QTimer m_refresh;
    QElapsedTimer m_started;
    bool m_finished = false;
    bool m_closing = false;
};
