#pragma once

#include "irc/MessageResult.h"
#include "notify/SoundEvent.h"
#include "output/ColourClass.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>

struct Settings;
struct EventState;
class SoundEventPending;
class PluginHost;
class WindowRegistry;
class ServerSupport;
class LanguageTexts;
class DccHost;
class NickList;
class ChannelListModel;
struct LineOrigin;

// Everything the message handler works with besides the line itself.
struct MessageServices {
    using SendFunction = std::function<void(const QByteArray&)>;
    using ReplyFunction = std::function<bool(const QByteArray&)>;

    Settings& settings;
    SoundEventPending& sounds;
    PluginHost& plugins;
    WindowRegistry& windows;
    ServerSupport& support;
    EventState& state;
    const LanguageTexts& language;
    DccHost* dcc; // never null
    // Writes one protocol line unconverted (the connection adds CR LF and
    // paces it).
    SendFunction sendLine;
    // An automatic answer (CTCP replies): dropped rather than queued when
    // the outgoing budget is spent. Without it, replies go through sendLine.
    ReplyFunction sendAutomaticReply;
    // Now; the system clock when empty.
    std::function<QDateTime()> clock;
    // Whether Shift is held at this moment (a join then leaves the active tab alone).
    std::function<bool()> shiftHeld;
    // Plays an event's sound at once, past the pending flags (the DCC offer's).
    std::function<void(SoundEvent)> playSoundNow;
    // The server registered us: the on-connect actions may start.
    std::function<void()> registrationCompleted;
    // A channel list starts or ends arriving (the reader then yields more often).
    std::function<void(bool)> setListInProgress;
    // The rows of the channel-list tab; may be null.
    ChannelListModel* channelList = nullptr;
    // A command line as the menu commands run it (the address ban).
    std::function<void(const QByteArray&)> executeLine;
    // The time and replay state of the line being handled; may be null.
    const LineOrigin* origin = nullptr;
};

// What one case of the message handler may read or change while it handles
// a line: the results being built, the state and the ways out (replies,
// sound requests, plug-ins).
//
// For the echo of the user's own message nothing goes out: no reply, no
// sound, no plug-in call. The line is only formatted. History played back
// (a bouncer's buffer, a chat history batch) is as quiet: shown, never
// answered, never an alert.
class MessageContext {
public:
    MessageContext(MessageServices& services, MessageResult& result, bool echo);

    MessageServices& services() { return m_services; }
    Settings& settings() { return m_services.settings; }
    const Settings& settings() const { return m_services.settings; }
    MessageResult& result() { return m_result; }
    WindowRegistry& windows() { return m_services.windows; }
    ServerSupport& support() { return m_services.support; }
    EventState& state() { return m_services.state; }
    DccHost& dcc() { return *m_services.dcc; }
    SoundEventPending& sounds() { return m_services.sounds; }
    bool isEcho() const { return m_echo; }
    // The echo, or history played back: nothing goes out and nothing rings.
    bool isQuiet() const { return m_quiet; }
    QByteArray serverHost() const;
    const QByteArray& ownNick() const;
    bool isOwnNick(const QByteArray& nick) const;
    QDateTime now() const;
    bool isShiftHeld() const;

    // ":" + the active scheme's colour number for the class + ":".
    QByteArray colourTag(ColourClass colourClass) const;
    // Entry `key` of the language file's Text section, or `builtIn`.
    QByteArray text(int key, const QByteArray& builtIn) const;
    int textEntryCount() const;

    // Replies are written unconverted. Whatever follows a CR, LF or NUL is
    // dropped: text taken from the network must never become a second line.
    void sendLine(const QByteArray& line);
    // An automatic CTCP answer; true when it went out.
    bool sendAutomaticReply(const QByteArray& line);

    void requestSound(SoundEvent event);
    // With sound on and a file chosen for the event, plays it now.
    void playSoundNow(SoundEvent event);

    // Values in the order the cases name them; the message is cut to fit the plug-in buffer.
    void handToPlugins(const QByteArray& message, const QByteArray& target, QByteArrayView prefixText,
                       const QByteArray& command, const QByteArray& ownNick, const QByteArray& senderNick);

    // For an ignored sender: requests the "Ignored message" sound, empties the
    // display line and returns true; the case then stops.
    bool dropIfIgnored(const QByteArray& nick);

    // The member list of the channel tab (from index 1) named `channel`,
    // compared without regard to case; null when there is none.
    NickList* channelList(const QByteArray& channel);
    // Index of the tab from index 1 with that caption (without regard to
    // case, or exactly); -1 when none.
    int findTabFromOne(const QByteArray& caption, bool exactCase = false) const;
    // The user leaves a channel tab (own PART, own KICK): close it, bring
    // the tab before it to front and address it.
    void leaveChannelTab(int index);

private:
    MessageServices& m_services;
    MessageResult& m_result;
    bool m_echo;
    bool m_quiet;
};

// Small text helpers the cases share.
namespace CaseText {
QByteArray withoutColon(const QByteArray& text);
// The text up to the first blank (the whole text when there is none).
QByteArray firstWord(const QByteArray& text);
// What follows the first blank; empty when there is none.
QByteArray afterFirstWord(const QByteArray& text);
bool isChannel(const QByteArray& name);
} // namespace CaseText
