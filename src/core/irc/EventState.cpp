#include "irc/EventState.h"

#include "output/NickList.h"

void EventState::resetConnection() {
    if (namesBatchList)
        namesBatchList->endUpdate();
    namesBatchList = nullptr;
    lastNamesChannel.clear();
    namesResetPending = false;
    rejoins.clear();
    registered = false;
    firstNumericSeen = false;
    nickRetries = 0;
    nickServByMessage = false;
    listInProgress = false;
    banByAddressPending = false;
    // Whatever the away command asked for, no answer comes on this connection.
    awayNickPending = false;
}
