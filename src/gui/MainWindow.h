#pragma once

#include <QMainWindow>
#include <array>

class Client;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// The frame: tab strip, input line, status bar and menus. It shows the
// client's state and turns the user's actions into calls on the client.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Client& client, QWidget* parent = nullptr);

    // A running copy was asked to show itself by a second start.
    void wakeUp();
    // Closes without asking anything: signals and the end of the session.
    void closeWithoutQuestions();
    // Runs the deferred start-up actions once.
    void runDeferredStartup();

    QLabel* statusPanel(int index) const { return m_statusPanels.at(index); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createStatusBar();
    void applyGeometry();
    void storeGeometry();
    void runCloseSequence();

    Client& m_client;
    QTabWidget* m_tabs = nullptr;
    QPlainTextEdit* m_serverView = nullptr;
    QLineEdit* m_input = nullptr;
    std::array<QLabel*, 5> m_statusPanels{};
    bool m_startupPending = true;
    bool m_closeWithoutQuestions = false;
    bool m_closed = false;
};
