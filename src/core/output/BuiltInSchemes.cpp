#include "output/BuiltInSchemes.h"

const QList<ColorScheme>& BuiltInSchemes::all() {
    // Background, Text, OtherText, Action, Ctcp, Invite, Join, Kick, Mode,
    // Nick, Notice, Part, Quit, Topic, Highlight, the four numeric-code
    // classes, name. Only palette colours that stay readable on the
    // background are used: no navy, purple or green on black, no red or
    // pink on white.
    static const QList<ColorScheme> schemes = {
        {"01", "15", "00", "13", "04", "11", "09", "04", "11", "08",
         "07", "11", "11", "09", "08", "15", "15", "15", "04", "Quorvel Dark"},
        {"00", "01", "02", "12", "05", "10", "03", "05", "02", "02",
         "06", "14", "14", "03", "06", "14", "14", "01", "05", "Quorvel Light"},
    };
    return schemes;
}
