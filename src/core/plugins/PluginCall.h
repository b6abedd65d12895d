#pragma once

#include "plugins/PluginEvent.h"

#include <QByteArray>

// The one function a plug-in exports. Every argument is a 256-byte buffer:
// a length byte (0..255) and then that many Windows-1251 characters.
extern "C" {
using PluginAnswerFunction = void (*)(unsigned char* result, const unsigned char* message, const unsigned char* target,
                                      const unsigned char* nick, const unsigned char* ownNick,
                                      const unsigned char* command, const unsigned char* prefix);
}

// Packs an event into the buffers, calls a plug-in and reads its answer back
// as one protocol line.
class PluginCall {
public:
    static constexpr int kBufferSize = 256;
    static constexpr int kTextLimit = 255;
    // A protocol line without its CR LF.
    static constexpr qsizetype kLineLimit = 510;

    // The plug-in's answer: empty when it gave none or threw. Whatever it
    // wrote, what comes back is one line at most: cut at the first CR, LF or
    // NUL.
    static QByteArray invoke(PluginAnswerFunction answer, const PluginEvent& event);
    // The answer as a line we are willing to send.
    static QByteArray asOneLine(QByteArrayView answer);
};
