#pragma once

#include "dcc/DccMessage.h"

// Where the message handler hands DCC messages. This base has no transfer
// dialogs: resumes and accepts find nobody to continue, and an offer is only
// remembered (EventState::dccOffer) until the transfer dialogs take over.
class DccHost {
public:
    virtual ~DccHost() = default;
    virtual bool isSendDialogOpen() const { return false; }
    virtual bool isReceiveDialogOpen() const { return false; }
    // A RESUME for the running send (only called while its dialog is open).
    virtual void resumeSend(const DccReply& /*reply*/) {}
    // An ACCEPT for the running receive (only called while its dialog is open).
    virtual void acceptReceive(const DccReply& /*reply*/) {}
    // Whether an offer may be taken now. A transfer that has ended may still
    // show its dialog, but a host can let an offer replace it.
    virtual bool isTakingOffers() const { return !isSendDialogOpen() && !isReceiveDialogOpen(); }
    // A valid offer while offers are taken, DCC enabled.
    virtual void offerReceived(const DccOffer& /*offer*/) {}
    // A valid offer that is not taken: the user hears of it.
    virtual void offerIgnored(const DccOffer& /*offer*/) {}
};
