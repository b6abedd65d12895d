#include "BuiltInSmileyCodes.h"

#include <iterator>

namespace {
// Codes that occur inside ordinary text are left out: ":/" is in every
// address, "XD" in words, "8)" after list numbers.
const char* const kDefinitions[] = {
    ":), :-), =)", ":(, :-(", ";), ;-)",   ":D, :-D", ":P, :-P",  ":O, :-O", ":|, :-|",   ":-/, :-\\",
    "B-), 8-)",    ":'(",     ">:(, >:-(", ":*, :-*", "<3",       "</3",     "O:), O:-)", ":S, :-S",
    ":$, :-$",     "(Y)",     "^_^",       "-_-",     "O_o, o_O", ":X, :-X",
};
} // namespace

QByteArray BuiltInSmileyCodes::definitionText() {
    QByteArray text;
    for (const char* line : kDefinitions) {
        text += line;
        text += "\r\n";
    }
    return text;
}

int BuiltInSmileyCodes::pictureCount() {
    return int(std::size(kDefinitions));
}
