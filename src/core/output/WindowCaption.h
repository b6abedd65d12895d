#pragma once

#include "output/ConversationWindow.h"

#include <QByteArray>

// The main window's caption, which also names the program on the task bar.
namespace WindowCaption {

struct Facts {
    WindowKind activeKind = WindowKind::ServerWindow;
    QByteArray currentTarget;
    // Entries in the active tab's nick list.
    qsizetype nickCount = 0;
    // Rows of the channel list.
    qsizetype channelCount = 0;
    QByteArray nickname;
    QByteArray serverEntry;
};

QByteArray caption(const Facts& facts);

} // namespace WindowCaption
