#include "Application.h"

#include "GuardedApplication.h"
#include "MainWindow.h"
#include "SdlSoundPlayer.h"
#include "X11IdleSource.h"
#include "app/Client.h"
#include "app/ProgramFolder.h"
#include "app/SingleInstance.h"
#include "app/UnixSignalWatcher.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

int Application::run(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(true);

    // Installed first, so a signal that arrives during start-up waits in the
    // pipe until the window exists and then closes it properly.
    UnixSignalWatcher signalWatcher({SIGTERM, SIGINT, SIGHUP});

    const QString executable = ProgramFolder::executablePath();
    const QString programFolder = ProgramFolder::locate(QFileInfo(executable).absolutePath());
    QStringList arguments = QApplication::arguments().mid(1);

    Client client;
    SingleInstance instance;
    if (Client::readOneInstance(programFolder, executable)) {
        if (instance.start() == SingleInstance::Outcome::HandedOver)
            return 0;
    }

    client.load(programFolder, executable, arguments);
    for (const QString& argument : client.extraArguments())
        QProcess::startDetached(executable, {argument}, programFolder);

    X11IdleSource idleSource;
    client.setIdleSource(&idleSource);
    SdlSoundPlayer soundPlayer;
    client.setSoundPlayer(&soundPlayer);
    MainWindow window(client);
    instance.setTitleProvider([&window] { return window.windowTitle(); });
    QObject::connect(&instance, &SingleInstance::wakeUpRequested, &window, &MainWindow::wakeUp);
    QObject::connect(&window, &MainWindow::oneInstanceChanged, &instance, [&instance](bool on) {
        if (on)
            instance.claim(100);
        else
            instance.release();
    });

    QObject::connect(&signalWatcher, &UnixSignalWatcher::signalReceived, &window, &MainWindow::closeWithoutQuestions);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &MainWindow::closeWithoutQuestions);
    // A window hidden in the tray is no "last window closed": the end of the
    // close sequence ends the program itself, or it would linger holding the
    // single-instance socket.
    QObject::connect(&window, &MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    window.runDeferredStartup();
    window.show();
    QApplication::exec();
    instance.release();
    client.setIdleSource(nullptr);
    client.setSoundPlayer(nullptr);
    return 0;
}
