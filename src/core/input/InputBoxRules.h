#pragma once

#include <QByteArray>
#include <optional>

class Client;

// The one-line input box: a server to switch to and connect with, or the
// name typed text goes to.
class InputBoxRules {
public:
    enum class Mode { Server = 0, Target = 1 };

    // The box's caption: `Other` key 1 or 2 of the language.
    static QByteArray caption(const Client& client, Mode mode);

    // A typed server as a list entry: blanks around it go, ":6667" is added
    // without a port; empty when the port is not 1..65535 or the host is
    // empty.
    static QByteArray serverEntry(const QByteArray& typed);
    // A typed target: CR, LF and NUL removed and blanks around it; nullopt
    // when a blank remains inside (no channel or nick has one). The empty
    // text is a target (none).
    static std::optional<QByteArray> target(const QByteArray& typed);

    // Enter in server mode: the entry becomes the active server (an entry
    // equal to it, letters a–z compared without case, or a new one at the
    // end), the server tab takes its host, and the client connects to it
    // (ending a present connection first). False when the text is refused;
    // nothing changes then.
    static bool submitServer(Client& client, const QByteArray& typed);
    // Enter in target mode; false when the text is refused.
    static bool submitTarget(Client& client, const QByteArray& typed);
};
