#include "irc/MessageCases.h"

// Shown whole, so nothing of a line the client cannot interpret yet is lost.
void unhandledCommandCase(MessageContext& context, const IrcLine& line) {
    context.result().displayLine = context.colourTag(ColourClass::Code000To199) + line.line;
}
