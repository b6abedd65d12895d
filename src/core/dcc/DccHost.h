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
    // A valid offer while no transfer dialog is open, DCC enabled.
    virtual void offerReceived(const DccOffer& /*offer*/) {}
};
