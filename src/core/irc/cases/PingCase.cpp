#include "irc/MessageCases.h"

// A server PING is answered at once and never shown.
void pingCase(MessageContext& context, const IrcLine& line) {
    context.requestSound(SoundEvent::PingPong);
    context.sendLine("PONG " + line.rest);
}
