#include "Client.h"

#include "app/IdlePass.h"
#include "app/ProgramFolder.h"
#include "config/SettingsPaths.h"
#include "config/SettingsStore.h"
#include "dcc/DccController.h"
#include "input/CommandInterpreter.h"
#include "input/MenuCommands.h"
#include "input/OnConnectActions.h"
#include "input/StartupQueue.h"
#include "irc/AwayControl.h"
#include "irc/CapNegotiation.h"
#include "irc/ConnectionTimers.h"
#include "irc/HostPort.h"
#include "irc/IrcConnection.h"
#include "irc/Ircv3Session.h"
#include "irc/LineDispatch.h"
#include "irc/MessageHandler.h"
#include "irc/StsPolicies.h"
#include "notify/SoundEvents.h"
#include "notify/SoundPlayer.h"
#include "output/ChannelListModel.h"
#include "output/ColourClass.h"
#include "output/ColourTag.h"
#include "output/FrameState.h"
#include "output/LogRegistry.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"
#include "plugins/PluginManager.h"
#include "spell/SpellChecker.h"
#include "text/Text.h"
#include "text/WireCharset.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkProxy>
#include <QProcess>
#include <QSslSocket>

Client::Client(QObject* parent)
    : QObject(parent), m_windows(new WindowRegistry(m_settings, this)),
      m_connection(new IrcConnection(m_settings, this)), m_channelList(new ChannelListModel(this)),
      m_startup(new StartupQueue(this)), m_spell(std::make_unique<SpellChecker>()) {
    m_timers = new ConnectionTimers(m_settings,
                                    ConnectionTimers::Calls{
                                        [this] { return m_connection->isConnected(); },
                                        [this] { return m_connection->isConnecting(); },
                                        [this] { return m_connection->isSessionOpen(); },
                                        [this] { return m_connection->isSocketAlive(); },
                                        [this](const QByteArray& line) { sendLine(line); },
                                        [this] { m_connection->connectOrDisconnect(); },
                                        [this] { m_connection->closeConnection(); },
                                        {},
                                    },
                                    this);
    // Away lines wait for the session: nothing goes to a proxy or into a
    // TLS handshake.
    m_away = std::make_unique<AwayControl>(m_settings, m_eventState,
                                           AwayControl::Calls{
                                               [this] { return m_connection->isSessionOpen(); },
                                               [this](const QByteArray& line) { sendLine(line); },
                                               [this] { return m_idleSource->idleMilliseconds(); },
                                           });
    connect(m_connection, &IrcConnection::connected, m_timers, &ConnectionTimers::connectionOpened);
    connect(m_connection, &IrcConnection::reconnectRequested, m_timers, &ConnectionTimers::startCountdown);
    m_connection->setLineHandler([this](const QByteArray& line) { dispatchServerLine(line); });
    m_connection->setWireEncoder([this](const QByteArray& line) { return toWire(line); });
    connect(m_connection, &IrcConnection::serverMessage, this,
            [this](const QByteArray& text, IrcConnection::MessageKind kind) {
                printServerMessage(text, kind == IrcConnection::MessageKind::Failure);
            });
    connect(m_connection, &IrcConnection::soundRequested, this,
            [this](int event) { m_sounds.request(static_cast<SoundEvent>(event)); });
    m_windows->setNickPrefixes(&m_connection->serverSupport().prefixes());
    connect(m_connection, &IrcConnection::disconnected, this, [this] {
        m_timers->connectionClosed();
        m_startup->cancel();
        m_eventState.resetConnection();
        m_windows->closeAllButServer();
        m_windows->setCurrentTarget({});
    });
    connect(m_connection, &IrcConnection::disconnectionHandled, this, [this] {
        if (m_logs)
            m_logs->closeAllLogs();
    });
    m_windows->setCloseLog([this](const QByteArray& fileName) {
        if (m_logs)
            m_logs->closeLog(fileName);
    });
    m_windows->setSendLine([this](const QByteArray& line) { sendLine(line); });

    m_plugins = new PluginManager(
        m_settings, m_language, m_pluginLoader,
        PluginManager::Services{
            [this] { return SettingsPaths::folderBelow(m_programFolder, m_settings.pluginPath); },
            [this](const QByteArray& text) {
                if (!m_output || m_windows->isChannelListActive())
                    return;
                m_output->printLine(m_windows->caption(m_windows->activeIndex()),
                                    ColourTag::make(m_settings.activeScheme, ColourClass::Notice) + text);
            },
            [this](const QByteArray& line) {
                if (!m_output)
                    return;
                // Shown as a typed command is, in the tab in front.
                const int index = m_windows->isChannelListActive() ? 0 : m_windows->activeIndex();
                m_eventState.showOwnCtcpReply = true;
                m_output->sendAndEcho(index, line);
            },
            [this] { return !m_settings.floodProtection || m_connection->queuedLineCount() == 0; },
            [this] { return isConnectionActive(); },
            [this] { return m_dccHost->isSendDialogOpen() || m_dccHost->isReceiveDialogOpen(); },
        },
        this);
    connect(m_connection, &IrcConnection::attemptStarted, m_plugins, &PluginManager::connectionStarted);
    connect(m_connection, &IrcConnection::disconnected, m_plugins, &PluginManager::connectionClosed);
    setUpCapabilities();
}

void Client::setUpCapabilities() {
    m_caps = new CapNegotiation(
        m_settings,
        CapNegotiation::Calls{
            [this](const QByteArray& line) { sendLine(line); },
            [this](const QByteArray& text, bool failure) { printServerMessage("***" + text + "***", failure); },
            [this] { return m_connection->isTls(); },
            [this](quint16 port) { m_connection->reconnectSecurely(port); },
            [this](qint64 duration) { keepStsPolicy(duration); },
        },
        this);
    m_session = std::make_unique<Ircv3Session>(m_settings, *m_caps, *m_windows);
    connect(m_caps, &CapNegotiation::enabledChanged, this, [this] { m_session->capabilitiesChanged(); });
    connect(m_connection, &IrcConnection::attemptStarted, this, [this] {
        m_caps->sessionOpened();
        m_session->sessionOpened();
    });
    // Whatever was agreed, and a login under way, ends with the connection.
    connect(m_connection, &IrcConnection::disconnected, this, [this] {
        m_caps->reset();
        m_session->sessionOpened();
    });
    m_connection->setNegotiateCapabilities(true);
    m_connection->setOutgoingTags(
        [this](QByteArrayView wire) { return m_session->echoes().sent(wire, QDateTime::currentMSecsSinceEpoch()); });
    m_connection->setSecurePortLookup([this](const QByteArray& host) {
        return StsPolicies::parse(m_settings.stsPolicies).securePort(host, QDateTime::currentSecsSinceEpoch());
    });
}

void Client::keepStsPolicy(qint64 durationSeconds) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    StsPolicies policies = StsPolicies::parse(m_settings.stsPolicies);
    policies.dropExpired(now);
    policies.update(m_connection->serverHost(), m_connection->serverPort(), durationSeconds, now);
    // Kept with the settings, so the next start goes to TLS at once.
    m_settings.stsPolicies = policies.toStored();
}

void Client::setPluginLoader(PluginLoader* loader) {
    m_pluginLoader = loader ? loader : &m_sharedLibraries;
    m_plugins->setLoader(m_pluginLoader);
}

Client::~Client() = default;

void Client::load(const QString& programFolder, const QString& executablePath, const QStringList& arguments) {
    m_programFolder = programFolder;
    m_extraArguments = arguments.mid(1);
    m_settingsFile = SettingsPaths::selectSettingsFile(
        arguments, ProgramFolder::settingsBase(programFolder, executablePath), QDir::currentPath());
    SettingsEnvironment environment;
    environment.programFolder = programFolder;
    m_settings = SettingsStore::load(m_settingsFile, environment);
    m_spell->setPersonalWordFile(SettingsPaths::personalWordsFile(m_settingsFile));
    m_executableFolder = QFileInfo(executablePath).absolutePath();

    m_logs = std::make_unique<LogRegistry>(m_settings, programFolder);
    m_output = std::make_unique<OutputPipeline>(m_settings, *m_windows, *m_logs);
    m_handler = std::make_unique<MessageHandler>(MessageServices{
        m_settings,
        m_sounds,
        *m_plugins,
        *m_windows,
        m_connection->serverSupport(),
        m_eventState,
        m_language,
        m_dccHost,
        [this](const QByteArray& line) { sendLine(line); },
        [this](const QByteArray& line) { return m_connection->sendAutomaticReply(line); },
        {},
        [this] { return m_shiftHeld && m_shiftHeld(); },
        [this](SoundEvent event) {
            if (m_soundEvents)
                m_soundEvents->playNow(event);
        },
        [this] { startOnConnectActions(); },
        [this](bool on) {
            m_connection->setReaderPriority(on ? IrcConnection::ReaderPriority::Lowest
                                               : IrcConnection::ReaderPriority::Lower);
        },
        m_channelList,
        [this](const QByteArray& line) {
            if (m_interpreter)
                m_interpreter->executeLine(line);
        },
        &m_lineOrigin,
    });
    m_dispatch = std::make_unique<LineDispatch>(
        m_settings, *m_handler,
        [this](const QByteArray& window, const QByteArray& line) { m_output->printLine(window, line); });
    m_dispatch->setSession(m_session.get());
    m_dispatch->setOrigin(&m_lineOrigin);
    m_output->setLineOrigin(&m_lineOrigin);
    m_output->setSendLine([this](const QByteArray& line) { sendLine(line); });
    // The user's own message is shown as the server would have sent it back.
    m_output->setEchoFormatter([this](const QByteArray& line) {
        const MessageResult result = m_handler->formatEcho(line);
        return TMStr{result.windowName, result.displayLine};
    });
    m_interpreter = std::make_unique<CommandInterpreter>(CommandServices{
        m_settings,
        *m_windows,
        m_eventState,
        m_history,
        [this] { return m_connection->isConnected(); },
        [this](int windowIndex, const QByteArray& line) { m_output->sendAndEcho(windowIndex, line); },
        [this](const QByteArray& line) { quitWith(line); },
        [this](const QByteArray& line) { return toWire(line).size(); },
        [this] { return m_connection->pingToken(); },
        [this](int windowIndex) { clearScreen(windowIndex); },
        [this](const QByteArray& name, bool enable) { m_plugins->setEnabledByName(name, enable); },
        [](const QString& program, const QStringList& arguments) {
            QProcess::startDetached(program, arguments, QString());
        },
        [this](const QString& document) {
            if (m_openDocument)
                m_openDocument(document);
        },
        {},
        [this] {
            emit statusMessage(
                m_language.text("Other", 4, "No conversation to send to: open a channel or a private window"));
        },
    });
    m_menus = std::make_unique<MenuCommands>(MenuCommands::Services{
        m_settings,
        *m_windows,
        m_eventState,
        [this](const QByteArray& line) { m_interpreter->executeLine(line); },
        [this](const QByteArray& line) { sendLine(line); },
        [this](const QByteArray& line) { sendEncoded(line); },
        [this](const QByteArray& nick) {
            if (m_dcc)
                m_dcc->openSend(nick);
        },
    });
    m_windows->createServerWindow(m_settings.serverHost());

    m_dcc = new DccController(m_settings,
                              DccController::Services{
                                  [this](const QByteArray& line) { sendLine(line); },
                                  [this] { return m_connection->isConnected(); },
                                  [this] { return m_connection->localAddress(); },
                                  [this] { return m_connection->peerAddress(); },
                                  [this] {
                                      if (!m_settings.enableSocks)
                                          return QNetworkProxy(QNetworkProxy::NoProxy);
                                      QByteArray host;
                                      quint16 port = 0;
                                      if (!splitHostPort(ParseHostPort(m_settings.socksHost), &host, &port))
                                          return QNetworkProxy(QNetworkProxy::NoProxy);
                                      QNetworkProxy proxy(QNetworkProxy::Socks5Proxy, Text::toUnicode(host), port);
                                      if (m_settings.enableSocksAuth) {
                                          proxy.setUser(Text::toUnicode(m_settings.socksUser));
                                          proxy.setPassword(Text::toUnicode(m_settings.socksPass));
                                      }
                                      return proxy;
                                  },
                                  // Keep-alive goes on while the question waits: every 30 s.
                                  [this](bool open) { m_timers->setKeepAliveOverride(open ? 30 : 0); },
                                  [this] { return SettingsPaths::folderBelow(m_programFolder, m_settings.dccPath); },
                                  [this](const QByteArray& nick, const QByteArray& text, bool failure) {
                                      printTransferLine(nick, text, failure);
                                  },
                                  &m_language,
                              },
                              this);
    setDccHost(m_dcc);

    m_soundEvents = new SoundEvents(m_settings, m_sounds, m_programFolder, this);
    m_soundEvents->setFrame(SoundEvents::Frame{
        [this] {
            const FrameState* frame = m_output->frameState();
            return frame && !frame->isForeground();
        },
        [this] {
            const FrameState* frame = m_output->frameState();
            return frame && frame->isMinimizedToTray();
        },
    });
    m_idlePass = new IdlePass(m_settings, *m_windows, m_channelList, *m_away,
                              IdlePass::Calls{
                                  [this] { return connectionStatus(); },
                                  [this] {
                                      const FrameState* frame = m_output->frameState();
                                      return !frame || frame->isInputLineEmpty();
                                  },
                                  [this] { m_soundEvents->processRequests(); },
                              },
                              this);
    m_plugins->rescan();
    discoverLanguages();
    chooseLanguageAtStart(QLocale::system().language() == QLocale::Russian);
}

void Client::discoverLanguages() {
    // The user's own files beside the settings first, then the ones that
    // came with the program.
    QStringList folders{m_programFolder};
    if (!m_executableFolder.isEmpty() && QDir(m_executableFolder) != QDir(m_programFolder))
        folders.append(m_executableFolder);
    m_languages.discover(folders);
}

void Client::chooseLanguageAtStart(bool russianSystem) {
    const int index = m_languages.startChoice(m_settings.language, russianSystem);
    // With no language in use the stored choice is left as it is in the file.
    if (index < 0 || !selectLanguage(index))
        m_settings.language.clear();
}

bool Client::selectLanguage(int index) {
    LanguageTexts texts;
    if (!m_languages.select(index, texts))
        return false;
    m_language = std::move(texts);
    m_settings.language = m_languages.checkedCaption();
    languageApplied();
    return true;
}

void Client::setLanguageTexts(LanguageTexts texts) {
    m_language = std::move(texts);
    languageApplied();
}

void Client::languageApplied() {
    IrcConnection::Texts texts;
    // Status texts get one blank in front of the entry.
    if (const auto entry = m_language.entry("Hints", 12))
        texts.connecting = " " + *entry;
    if (const auto entry = m_language.entry("Hints", 13))
        texts.disconnected = " " + *entry;
    texts.connectCaption = m_language.text("Main", 6, texts.connectCaption);
    texts.disconnectCaption = m_language.text("Main", 7, texts.disconnectCaption);
    texts.disconnectedNotice = m_language.text("Other", 3, texts.disconnectedNotice);
    m_connection->setTexts(texts);
    m_captions.apply(m_language, isConnectionActive());
    emit languageChanged();
}

QByteArray Client::connectionStatus() const {
    const IrcConnection::Texts& texts = m_connection->texts();
    if (m_connection->isConnecting())
        return texts.connecting;
    if (m_connection->isConnected())
        return " " + m_settings.activeServerEntry();
    return texts.disconnected;
}

void Client::connectCommand() {
    m_timers->connectCommand();
}

void Client::awayCommand() {
    m_away->awayCommand();
}

void Client::startOnConnectActions() {
    m_connection->setRegistrationPending(false);
    m_timers->connectionRegistered();
    m_plugins->enableLastBots();
    OnConnectActions::Calls calls;
    calls.sendLine = [this](const QByteArray& line) { sendLine(line); };
    calls.runCommand = [this](const QByteArray& line) {
        if (m_interpreter)
            m_interpreter->interpret(line, CommandInterpreter::Source::Automatic);
    };
    calls.setCurrentTarget = [this](const QByteArray& target) { m_windows->setCurrentTarget(target); };
    calls.loggedIn = !m_caps->account().isEmpty();
    m_startup->cancel();
    for (StartupQueue::Item& item : OnConnectActions::build(m_settings, calls))
        m_startup->append(std::move(item));
    m_startup->start();
}

void Client::quitWith(const QByteArray& line) {
    // A QUIT typed again while the first waits for the server adds nothing.
    if (m_connection->isQuitWaiting())
        return;
    // The user's own goodbye: no reconnection follows it.
    m_connection->setQuitRequested(true);
    m_connection->SendLine(line);
    m_connection->setQuitting(true);
    m_connection->QuitDisconnect();
}

void Client::dispatchServerLine(const QByteArray& wireLine) {
    m_dispatch->dispatch(wireLine);
}

void Client::clearScreen(int windowIndex) {
    if (m_windows->kind(windowIndex) == WindowKind::ChannelListWindow)
        m_channelList->clear();
    m_windows->clearWindow(windowIndex);
}

void Client::sendEncoded(const QByteArray& line) {
    m_connection->SendLine(line);
}

QByteArray Client::toWire(const QByteArray& line) const {
    const ServerSupport& support = m_connection->serverSupport();
    return ConvertToWire(line, EffectiveWireEncoding(m_settings.encoding, support.isUtf8Only(), support.prefersUtf8()));
}

void Client::sendLine(const QByteArray& line) {
    m_connection->SendLine(line);
}

void Client::printServerMessage(const QByteArray& text, bool failure) {
    if (!m_output)
        return;
    const ColourClass colour = failure ? ColourClass::Code400AndUp : ColourClass::Code200To299;
    m_output->printLine(m_settings.serverHost(), ColourTag::make(m_settings.activeScheme, colour) + text);
}

void Client::printTransferLine(const QByteArray& nick, const QByteArray& text, bool failure) {
    printServerMessage(text, failure);
    // Never opens a private window: only one already open hears it too.
    if (!m_output || nick.isEmpty() || WindowRegistry::isChannelName(nick) || m_windows->findWindow(nick) <= 0)
        return;
    const ColourClass colour = failure ? ColourClass::Code400AndUp : ColourClass::Code200To299;
    m_output->printLine(nick, ColourTag::make(m_settings.activeScheme, colour) + text);
}

void Client::setDccHost(DccHost* host) {
    m_dccHost = host ? host : &m_noDcc;
    if (m_handler)
        m_handler->services().dcc = m_dccHost;
}

bool Client::isTlsAvailable() {
    return QSslSocket::supportsSsl();
}

bool Client::leaveServer() {
    // A program that is closing never reconnects, with or without a goodbye.
    m_connection->setQuitRequested(true);
    if (m_connection->isQuitWaiting())
        return true;
    if (!m_connection->isConnected() || m_connection->isSocksNegotiating())
        return false;
    if (m_settings.allowQuitMessage)
        m_connection->SendLine("QUIT :" + m_settings.quitMessage);
    // Up to 3 s for the server's goodbye while the interface runs.
    m_connection->setQuitting(m_settings.allowQuitMessage);
    m_connection->QuitDisconnect();
    return m_connection->isQuitWaiting();
}

bool Client::save() {
    const QByteArray nickname = m_away->nicknameToSave();
    if (nickname == m_settings.nickname)
        return SettingsStore::save(m_settingsFile, m_settings, &m_droppedCommands);
    // The away nick is this session's; the next one starts with the real one.
    Settings stored = m_settings;
    stored.nickname = nickname;
    return SettingsStore::save(m_settingsFile, stored, &m_droppedCommands);
}

void Client::setSoundPlayer(SoundPlayer* player) {
    if (m_soundEvents)
        m_soundEvents->setPlayer(player);
}

void Client::shutdown() {
    if (m_shutdownState != ShutdownState::Running)
        return;
    m_shutdownState = ShutdownState::Leaving;
    // Nothing plays on while the program ends.
    if (m_soundEvents && m_soundEvents->player())
        m_soundEvents->player()->stop();
    if (leaveServer()) {
        connect(m_connection, &IrcConnection::quitFinished, this, &Client::finishShutdown, Qt::SingleShotConnection);
        return;
    }
    finishShutdown();
}

void Client::finishShutdown() {
    if (m_shutdownState == ShutdownState::Done)
        return;
    m_windows->closeAllButServer();
    m_settings.lastBots = m_plugins->lastBots();
    save();
    m_plugins->unloadAll();
    if (m_logs)
        m_logs->closeAllLogs();
    m_shutdownState = ShutdownState::Done;
    emit shutdownFinished();
}

QString Client::logFileFor(const QByteArray& name) const {
    if (!m_logs || !m_logs->logFileExists(name + ".log"))
        return {};
    return m_logs->logFilePath(name + ".log");
}

bool Client::isConnectionActive() const {
    return m_connection->isConnected() || m_connection->isConnecting();
}

bool Client::needsExitConfirmation() const {
    return m_settings.confirmExit && isConnectionActive();
}

bool Client::readOneInstance(const QString& programFolder, const QString& executablePath) {
    return SettingsPaths::readOneInstance(ProgramFolder::settingsBase(programFolder, executablePath));
}
