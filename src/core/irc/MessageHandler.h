#pragma once

#include "irc/MessageContext.h"
#include "irc/MessageResult.h"

#include <QByteArray>

struct Settings;
class SoundEventPending;
class PluginHost;

// Interprets one line from the server (already in Windows-1251): acts on it
// (replies, sound requests, plug-ins) and says what is to be shown where.
// Also fed the user's own messages by the echo path, so they look like
// received ones. Keeps no state of its own between lines.
class MessageHandler {
public:
    using SendFunction = MessageContext::SendFunction;

    // sendLine writes one protocol line unconverted (the connection adds CR LF).
    MessageHandler(Settings& settings, SoundEventPending& sounds, PluginHost& plugins, SendFunction sendLine);

    MessageResult handleLine(const QByteArray& line);

private:
    Settings& m_settings;
    SoundEventPending& m_sounds;
    PluginHost& m_plugins;
    SendFunction m_sendLine;
};
