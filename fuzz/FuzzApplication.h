#pragma once

#include <QString>

// The one application object of a run: timers, event loops and files need
// it, and making it per input would cost more than most inputs. The run
// also gets a temporary folder of its own (TMPDIR points there), so a file
// written anywhere below it, outside the folder an input was given, shows
// up in one listing, whatever else the machine is doing.
class FuzzApplication {
public:
    static void ensure();
    static QString temporaryRoot();
};
