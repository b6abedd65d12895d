/*
 * Recognises the DCC RESUME, ACCEPT and SEND forms inside a chat message and hands each one to the
 * DCC host. It returns false for any other text, so the caller goes on handling that message. A
 * matched message is never displayed. RESUME and ACCEPT are parsed, recorded in the event state
 * and then resumed or accepted. A SEND offer is parsed and, if offers are being taken and DCC is
 * enabled, stored and handed over.
 */
#include "irc/MessageCases.h"

#include "config/Settings.h"
#include "dcc/DccHost.h"
#include "irc/EventState.h"

bool dccMessageCase(MessageContext& context, const ChatMessage& message) {
    const bool resume = message.startsWith("\001DCC RESUME ");
    const bool accept = message.startsWith("\001DCC ACCEPT ");
    const bool send = message.startsWith("\001DCC SEND ");
    if (!resume && !accept && !send)
        return false;
    context.result().displayLine.clear();
    // Our own offer, echoed, is neither an offer to us nor shown; an offer
    // played back from history is long gone.
    if (context.isQuiet())
        return true;

    DccHost& dcc = context.dcc();
    EventState& state = context.state();
    if (resume || accept) {
        // A RESUME is acted on only while the send dialog is open, and an ACCEPT only while the
        // receive dialog is. Otherwise the message is dropped without a word.
        if (resume ? !dcc.isSendDialogOpen() : !dcc.isReceiveDialogOpen())
            return true;
        // Twelve characters skip either "\001DCC RESUME " or "\001DCC ACCEPT ", since both markers
        // have the same length.
        const std::optional<DccReply> reply = DccMessage::parseReply(message.text.mid(12), message.nick);
        if (!reply)
            return true;
        state.dccReplyWords = reply->words();
        if (resume) {
            state.resumePosition = reply->position;
            dcc.resumeSend(*reply);
        } else {
            state.acceptPosition = reply->position;
            dcc.acceptReceive(*reply);
        }
        return true;
    }

    // Ten characters skip "\001DCC SEND ".
    const std::optional<DccOffer> offer = DccMessage::parseSend(message.text.mid(10), message.nick);
    // When offers are not being taken, an offer that parses is still reported as ignored unless
    // DCC is disabled. The request sound does not play in this case.
    if (!dcc.isTakingOffers()) {
        if (offer && !context.settings().disableDCC)
            dcc.offerIgnored(*offer);
        return true;
    }
    // The sound plays before the parse is checked, so a malformed offer, or an offer while DCC is
    // disabled, still rings.
    context.playSoundNow(SoundEvent::DccSendRequest);
    if (!offer || context.settings().disableDCC)
        return true;
    state.dccOfferWords = offer->words();
    state.dccOffer = *offer;
    dcc.offerReceived(*offer);
    return true;
}
