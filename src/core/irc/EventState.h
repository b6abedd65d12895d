#pragma once

#include "dcc/DccMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <deque>
#include <optional>

class ConversationWindow;
class NickList;

// What the message cases remember between lines.
struct EventState {
    // Names replies: the channel of the batch being received, and whether
    // its list is to be emptied before the next names are added.
    QByteArray lastNamesChannel;
    bool namesResetPending = false;
    // The list a names batch is filling; it announces itself once, at 366.
    QPointer<NickList> namesBatchList;

    // CTCP: when the last PING, FINGER, VERSION or TIME request was handled
    // (invalid: never), when the user sent a CTCP PING, and whether the
    // user's next own CTCP reply is to be shown.
    QDateTime lastCtcpTime;
    QDateTime pingSentAt;
    bool showOwnCtcpReply = false;

    // DCC: the last offer and the last RESUME or ACCEPT.
    QList<QByteArray> dccOfferWords;
    QList<QByteArray> dccReplyWords;
    std::optional<DccOffer> dccOffer;
    qint64 resumePosition = 0;
    qint64 acceptPosition = 0;

    // The first numeric of a connection was 433 (nick in use); a NICK the
    // user sends then changes the own nick at once. Set by the numeric
    // replies, kept until the program ends.
    bool nickRejectedAtLogin = false;

    // The away command sent a NICK and the server has neither confirmed a
    // nick change nor refused the nick yet; the command waits meanwhile.
    // Ends with the connection too.
    bool awayNickPending = false;

    // Registration: 001 completes it, and the on-connect actions run then,
    // once per connection. Nick refusals before that get a bracketed nick, a
    // few times, and then a line that asks the user for one.
    bool registered = false;
    bool firstNumericSeen = false;
    int nickRetries = 0;
    // NICKSERV was refused (421) and the identification went as a message.
    bool nickServByMessage = false;
    // A channel list is arriving (321 … 323), and the tab it goes to.
    bool listInProgress = false;
    QPointer<ConversationWindow> channelListWindow;
    // "Ban (address)": the WHOIS reply (311) for BanNick completes it.
    bool banByAddressPending = false;
    QByteArray banNick;
    QByteArray banChannel;
    bool banAlsoKick = false;

    // Automatic rejoins after a kick, by upper-case channel: their times in
    // milliseconds since the epoch.
    QHash<QByteArray, std::deque<qint64>> rejoins;

    // Per connection: forgotten when it ends.
    void resetConnection();
};
