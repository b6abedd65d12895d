#include "MainWindow.h"

#include "app/Client.h"
#include "text/Cp1251.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr std::array<int, 5> kPanelWidths = {27, 150, 150, 200, 300};
}

MainWindow::MainWindow(Client& client, QWidget* parent) : QMainWindow(parent), m_client(client) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Client::versionText());
    setMinimumSize(411, 186);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_serverView = new QPlainTextEdit(m_tabs);
    m_serverView->setReadOnly(true);
    m_tabs->addTab(m_serverView, Cp1251::toUnicode(m_client.settings().serverHost()));
    layout->addWidget(m_tabs, 1);

    m_input = new QLineEdit(central);
    m_input->setObjectName(QStringLiteral("Memo2"));
    layout->addWidget(m_input);
    setCentralWidget(central);

    createMenus();
    createStatusBar();
    applyGeometry();
}

void MainWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < int(kPanelWidths.size()); ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(kPanelWidths[i]);
        bar->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    m_statusPanels[1]->setText(QStringLiteral(" Disconnected"));
}

void MainWindow::applyGeometry() {
    const Settings& s = m_client.settings();
    setGeometry(s.left, s.top, std::max(s.width, minimumWidth()), std::max(s.height, minimumHeight()));
    if (s.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::storeGeometry() {
    Settings& s = m_client.settings();
    // A maximized window keeps the size it will come back to, so the next
    // start does not open a maximized-size normal window.
    const QRect bounds = isMaximized() ? normalGeometry() : geometry();
    s.maximized = isMaximized();
    s.left = bounds.x();
    s.top = bounds.y();
    s.width = bounds.width();
    s.height = bounds.height();
}

void MainWindow::runDeferredStartup() {
    if (!m_startupPending)
        return;
    m_startupPending = false;
    // The Options dialog of the first run and the automatic connection join
    // this sequence as they arrive.
}

void MainWindow::wakeUp() {
    if (isMinimized() || isHidden())
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::closeWithoutQuestions() {
    m_closeWithoutQuestions = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    if (!m_closeWithoutQuestions && m_client.needsExitConfirmation()) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Quorvel"),
            QStringLiteral("You are now connected to a IRC server. The connection will be closed. Continue?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    runCloseSequence();
    event->accept();
}

void MainWindow::runCloseSequence() {
    m_closed = true;
    storeGeometry();
    // A settings file that cannot be written never keeps the program open.
    m_client.save();
}
