#pragma once

#include "app/IdleSource.h"
#include "config/LanguageCaptions.h"
#include "config/LanguageCatalog.h"
#include "config/LanguageTexts.h"
#include "config/Settings.h"
#include "dcc/DccHost.h"
#include "input/InputHistory.h"
#include "irc/EventState.h"
#include "notify/SoundEventPending.h"
#include "output/LineOrigin.h"
#include "plugins/SharedLibraryLoader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AwayControl;
class CapNegotiation;
class Ircv3Session;
class ChannelListModel;
class ConnectionTimers;
class DccController;
class IdlePass;
class MenuCommands;
class SoundEvents;
class SpellChecker;
class SoundPlayer;
class CommandInterpreter;
class StartupQueue;
class IrcConnection;
class LineDispatch;
class LogRegistry;
class MessageHandler;
class OutputPipeline;
class PluginManager;
class WindowRegistry;

// The program's state, which the main window shows: the settings and where
// they live, the windows, the logs, the output pipeline and the handling of
// server lines. Everything here runs without a screen.
class Client : public QObject {
    Q_OBJECT
public:
    explicit Client(QObject* parent = nullptr);
    ~Client() override;

    // programFolder: where relative stored paths point; executablePath names
    // the default settings file; arguments are the command line without the
    // program name.
    void load(const QString& programFolder, const QString& executablePath, const QStringList& arguments);
    bool save();
    // Start-up commands the last save had to leave out (they did not fit in
    // what a load reads back); the Options dialog tells the user.
    int droppedCommandsAtSave() const { return m_droppedCommands; }
    // The close sequence after the question: leave the server (giving it up
    // to 3 s to answer the QUIT), close the tabs, save the settings, close the
    // logs, then shutdownFinished(). Returns at once; asked again, it does
    // nothing more. A settings file that cannot be written never keeps the
    // program from ending.
    void shutdown();
    bool isShutDown() const { return m_shutdownState == ShutdownState::Done; }

    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }
    const QString& settingsFile() const { return m_settingsFile; }
    const QString& programFolder() const { return m_programFolder; }
    // The arguments after the first: each starts one more copy of the program.
    const QStringList& extraArguments() const { return m_extraArguments; }

    // These exist once load() has run; the server window is tab 0.
    WindowRegistry* windows() const { return m_windows; }
    LogRegistry* logs() const { return m_logs.get(); }
    OutputPipeline* output() const { return m_output.get(); }
    SoundEventPending& sounds() { return m_sounds; }
    // Plays what the handlers asked for; exists once load() has run.
    SoundEvents* soundEvents() const { return m_soundEvents; }
    // The audio output; none plays nothing. Must outlive its use or be unset.
    void setSoundPlayer(SoundPlayer* player);
    EventState& eventState() { return m_eventState; }
    const LanguageTexts& language() const { return m_language; }
    // The language files found at start and the one in use.
    const LanguageCatalog& languages() const { return m_languages; }
    // The main window's captions as the chosen languages left them.
    const LanguageCaptions& captions() const { return m_captions; }
    // Loads language item `index`; false (and nothing changed) when the file
    // does not count as loaded.
    bool selectLanguage(int index);
    // The start's choice from `Language` and the system's language.
    void chooseLanguageAtStart(bool russianSystem);
    // Finds the language files beside the program.
    void discoverLanguages();
    // Texts for tests and tools that bring their own.
    void setLanguageTexts(LanguageTexts texts);
    MessageHandler* handler() const { return m_handler.get(); }
    CommandInterpreter* interpreter() const { return m_interpreter.get(); }
    // The plug-ins of the plug-in folder.
    PluginManager* plugins() const { return m_plugins; }
    // Where plug-in libraries come from; tests put a fake in before load().
    void setPluginLoader(PluginLoader* loader);
    // What the context menus run; exists once load() has run.
    MenuCommands* menus() const { return m_menus.get(); }
    // A protocol line; like every line written it is converted to the wire
    // character set on its way out.
    void sendEncoded(const QByteArray& line);
    // What `line` becomes on the wire by Encoding and what the server announced.
    QByteArray toWire(const QByteArray& line) const;
    // The rows of the channel-list tab.
    ChannelListModel* channelList() const { return m_channelList; }
    // Clear Screen and /CLEAR: the lines of a conversation, or the rows of
    // the channel-list tab.
    void clearScreen(int windowIndex);
    // The on-connect actions still to run.
    StartupQueue* startupQueue() const { return m_startup; }
    InputHistory& history() { return m_history; }
    // The input line's spell checker; its personal word list is beside the
    // settings file once load() has run.
    SpellChecker& spellChecker() { return *m_spell; }
    // How a document or address is opened on the desktop (/RUN of what is
    // not a program); the window supplies it.
    void setOpenDocument(std::function<void(const QString&)> open) { m_openDocument = std::move(open); }
    // Whether Shift is held right now; the window knows, the core asks.
    void setShiftHeld(std::function<bool()> shiftHeld) { m_shiftHeld = std::move(shiftHeld); }
    // The transfer dialogs take DCC messages; none until set.
    void setDccHost(DccHost* host);
    // File transfers; exists once load() has run.
    DccController* dcc() const { return m_dcc; }
    IrcConnection* connection() const { return m_connection; }
    ConnectionTimers* timers() const { return m_timers; }
    AwayControl& away() { return *m_away; }
    // Exists once load() has run; started by the window.
    IdlePass* idlePass() const { return m_idlePass; }
    // Where the idle time of the desktop comes from; none tells nothing.
    void setIdleSource(IdleSource* source) { m_idleSource = source ? source : &m_noIdle; }
    IdleSource* idleSource() const { return m_idleSource; }
    // The Connect/Disconnect command: first of all it cancels a reconnect
    // countdown that is showing a number.
    void connectCommand();
    // The away command (F10).
    void awayCommand();
    // Whether this build can speak TLS at all.
    static bool isTlsAvailable();
    // The log file of a window or nick name ("name" + ".log" in the log
    // folder), empty when there is none.
    QString logFileFor(const QByteArray& name) const;

    // A line as it came from the server, still in the wire character set.
    void dispatchServerLine(const QByteArray& wireLine);

    // What the server and the program agreed on at the start of the session.
    const CapNegotiation& capabilities() const { return *m_caps; }

    // A connection is established or being set up.
    bool isConnectionActive() const;
    bool needsExitConfirmation() const;

    // The single-instance test reads OneInstance from the file named after
    // the executable, whatever the command line says.
    static bool readOneInstance(const QString& programFolder, const QString& executablePath);

    static QString versionText() { return QStringLiteral("Quorvel v4.05"); }

signals:
    // A language was loaded: captions and texts follow it.
    void languageChanged();
    // A short word for the status bar, in the language in use.
    void statusMessage(const QByteArray& text);
    // shutdown() has ended: the server has gone, settings are saved, plug-ins
    // and logs are closed.
    void shutdownFinished();

private:
    void sendLine(const QByteArray& line);
    void printServerMessage(const QByteArray& text, bool failure);
    // A file transfer's news: the server window, and `nick`'s private window when open.
    void printTransferLine(const QByteArray& nick, const QByteArray& text, bool failure);
    // True while the server is given its time to answer the QUIT.
    bool leaveServer();
    void finishShutdown();
    void quitWith(const QByteArray& line);
    void startOnConnectActions();
    void setUpCapabilities();
    void keepStsPolicy(qint64 durationSeconds);
    QByteArray connectionStatus() const;
    void languageApplied();

    enum class ShutdownState { Running, Leaving, Done };
    ShutdownState m_shutdownState = ShutdownState::Running;
    Settings m_settings;
    int m_droppedCommands = 0;
    QString m_settingsFile;
    QString m_programFolder;
    QStringList m_extraArguments;
    SoundEventPending m_sounds;
    SharedLibraryLoader m_sharedLibraries;
    PluginLoader* m_pluginLoader = &m_sharedLibraries;
    PluginManager* m_plugins = nullptr;
    EventState m_eventState;
    LanguageTexts m_language;
    LanguageCatalog m_languages;
    LanguageCaptions m_captions;
    QString m_executableFolder;
    DccHost m_noDcc;
    NoIdleSource m_noIdle;
    IdleSource* m_idleSource = &m_noIdle;
    DccHost* m_dccHost = &m_noDcc;
    DccController* m_dcc = nullptr;
    std::function<bool()> m_shiftHeld;
    WindowRegistry* m_windows = nullptr;
    IrcConnection* m_connection = nullptr;
    CapNegotiation* m_caps = nullptr;
    std::unique_ptr<Ircv3Session> m_session;
    // The server line being handled: its time and whether it is history.
    LineOrigin m_lineOrigin;
    ChannelListModel* m_channelList = nullptr;
    StartupQueue* m_startup = nullptr;
    ConnectionTimers* m_timers = nullptr;
    std::unique_ptr<AwayControl> m_away;
    IdlePass* m_idlePass = nullptr;
    SoundEvents* m_soundEvents = nullptr;
    std::unique_ptr<LogRegistry> m_logs;
    std::unique_ptr<OutputPipeline> m_output;
    std::unique_ptr<MessageHandler> m_handler;
    std::unique_ptr<LineDispatch> m_dispatch;
    InputHistory m_history;
    std::unique_ptr<SpellChecker> m_spell;
    std::unique_ptr<CommandInterpreter> m_interpreter;
    std::unique_ptr<MenuCommands> m_menus;
    std::function<void(const QString&)> m_openDocument;
};
