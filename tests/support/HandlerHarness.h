#pragma once

#include "config/LanguageTexts.h"
#include "config/Settings.h"
#include "dcc/DccHost.h"
#include "irc/EventState.h"
#include "irc/MessageHandler.h"
#include "irc/ServerSupport.h"
#include "notify/SoundEventPending.h"
#include "output/ChannelListModel.h"
#include "output/LineOrigin.h"
#include "output/WindowRegistry.h"
#include "plugins/PluginHost.h"

#include <QDateTime>
#include <QList>

class RecordingPlugins : public PluginHost {
public:
    void callPlugins(const PluginEvent& event) override { events.append(event); }
    bool isListening() const override { return true; }
    QList<PluginEvent> events;
};

class RecordingDcc : public DccHost {
public:
    bool isSendDialogOpen() const override { return sendOpen; }
    bool isReceiveDialogOpen() const override { return receiveOpen; }
    void resumeSend(const DccReply& reply) override { resumes.append(reply); }
    void acceptReceive(const DccReply& reply) override { accepts.append(reply); }
    void offerReceived(const DccOffer& offer) override { offers.append(offer); }
    void offerIgnored(const DccOffer& offer) override { ignored.append(offer); }

    bool sendOpen = false;
    bool receiveOpen = false;
    QList<DccReply> resumes;
    QList<DccReply> accepts;
    QList<DccOffer> offers;
    QList<DccOffer> ignored;
};

// Every colour class gets its own entry number as colour ("05" for "Join",
// "18" for ">400-Code"), so a tag names its class.
ColorScheme numberedScheme();

// The message handler with everything it talks to, recorded: protocol lines
// sent (`sent`, automatic replies included, which `replyBudget` may refuse),
// sounds, plug-in calls, DCC hand-offs, the windows, a settable clock and
// Shift key. Server host "irc.example", own nick "me", Multipage Mode on.
class HandlerHarness {
public:
    HandlerHarness();

    MessageResult handle(const QByteArray& line) { return handler.handleLine(line); }
    MessageResult echo(const QByteArray& line) { return handler.formatEcho(line); }
    // What the handler's results put on screen: (window, line) pairs the
    // way the dispatch prints them.
    QList<TMStr> printed(const MessageResult& result) const;

    // Opens a channel tab (as the own JOIN does) and lists `members` in it.
    int openChannel(const QByteArray& channel, const QList<QByteArray>& members = {});
    QList<QByteArray> members(const QByteArray& channel) const;

    Settings settings;
    SoundEventPending sounds;
    RecordingPlugins plugins;
    WindowRegistry windows{settings};
    ServerSupport support;
    EventState state;
    LanguageTexts language;
    RecordingDcc dcc;
    QList<QByteArray> sent;
    int replyBudget = 1000;
    int refusedReplies = 0;
    QDateTime clock = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    bool shift = false;
    QList<SoundEvent> played; // sounds played at once
    int registrations = 0;
    QList<bool> listInProgress;
    ChannelListModel channelList;
    QList<QByteArray> executed; // lines run as menu commands run them
    LineOrigin origin;          // of the line being handled
    MessageHandler handler;
};
