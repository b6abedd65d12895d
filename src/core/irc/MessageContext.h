#pragma once

#include "irc/MessageResult.h"
#include "notify/SoundEvent.h"
#include "output/ColourClass.h"

#include <QByteArray>
#include <functional>

struct Settings;
class SoundEventPending;
class PluginHost;

// Everything one case of the message handler may read or change while it
// handles a line: the results being built, the settings and the ways out
// (replies, sound requests, plug-ins).
class MessageContext {
public:
    using SendFunction = std::function<void(const QByteArray&)>;

    MessageContext(Settings& settings, SoundEventPending& sounds, PluginHost& plugins, const SendFunction& sendLine,
                   MessageResult& result);

    Settings& settings() { return m_settings; }
    MessageResult& result() { return m_result; }
    QByteArray serverHost() const;

    // ":" + the active scheme's colour number for the class + ":".
    QByteArray colourTag(ColourClass colourClass) const;

    // Replies are written unconverted. Whatever follows a CR, LF or NUL is
    // dropped: text taken from the network must never become a second line.
    void sendLine(const QByteArray& line);

    void requestSound(SoundEvent event);

    // Values in the order the cases name them; the message is cut to 255 characters.
    void handToPlugins(const QByteArray& message, const QByteArray& target, const QByteArray& prefixText,
                       const QByteArray& command, const QByteArray& ownNick, const QByteArray& senderNick);

    // For an ignored sender: requests the "Ignored message" sound, empties the
    // display line and returns true; the case then stops.
    bool dropIfIgnored(const QByteArray& nick);

private:
    Settings& m_settings;
    SoundEventPending& m_sounds;
    PluginHost& m_plugins;
    const SendFunction& m_sendLine;
    MessageResult& m_result;
};
