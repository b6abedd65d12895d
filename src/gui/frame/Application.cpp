#include "frame/Application.h"

#include "app/Client.h"
#include "app/CommandLine.h"
#include "app/ProgramFolder.h"
#include "app/SingleInstance.h"
#include "app/UnixSignalWatcher.h"
#include "frame/ApplicationId.h"
#include "frame/DesktopPalette.h"
#include "frame/GuardedApplication.h"
#include "frame/MainWindow.h"
#include "notify/SdlSoundPlayer.h"
#include "platform/X11IdleSource.h"
#include "plugins/PluginManager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <cstdio>

int Application::run(int argc, char** argv) {
    // Before the application object: --version must work without a display.
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    if (CommandLine::parse(rawArguments).version()) {
        const QByteArray line = CommandLine::versionLine();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // Ties the windows to the installed menu entry and icon (taskbars,
    // Wayland's app id).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication::setQuitOnLastWindowClosed(true);

    // Installed first, so a signal that arrives during start-up waits in the
    // pipe until the window exists and then closes it properly.
    UnixSignalWatcher signalWatcher({SIGTERM, SIGINT, SIGHUP});

    const QString executable = ProgramFolder::executablePath();
    const QString programFolder = ProgramFolder::locate(QFileInfo(executable).absolutePath());
    const CommandLine commandLine = CommandLine::parse(QApplication::arguments().mid(1));

    Client client;
    if (commandLine.noPlugins())
        client.plugins()->suspendForThisRun();
    SingleInstance instance;
    if (Client::readOneInstance(programFolder, executable)) {
        if (instance.start() == SingleInstance::Outcome::HandedOver)
            return 0;
    }

    client.load(programFolder, executable, commandLine.rest());
    for (const QString& argument : client.extraArguments()) {
        QStringList copyArguments{argument};
        if (commandLine.noPlugins())
            copyArguments.append(QString::fromLatin1(CommandLine::kNoPluginsSwitch));
        QProcess::startDetached(executable, copyArguments, programFolder);
    }

    X11IdleSource idleSource;
    client.setIdleSource(&idleSource);
    SdlSoundPlayer soundPlayer;
    client.setSoundPlayer(&soundPlayer);
    // Before the window: its dialogs and popups are made in the palette of
    // the desktop's light or dark choice.
    DesktopPalette desktopPalette(QDBusConnection::sessionBus());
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
