#include "InputBoxRules.h"

#include "app/Client.h"
#include "irc/HostPort.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

namespace {
// The letters a–z alone fold; the rest of the code page stays as it is.
bool sameEntry(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a.at(i);
        char y = b.at(i);
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

QByteArray InputBoxRules::caption(const Client& client, Mode mode) {
    const LanguageTexts& language = client.language();
    return mode == Mode::Server ? language.text("Other", 1, "Server:port") : language.text("Other", 2, "Channel/Nick");
}

QByteArray InputBoxRules::serverEntry(const QByteArray& typed) {
    return usableServerEntry(typed);
}

std::optional<QByteArray> InputBoxRules::target(const QByteArray& typed) {
    QByteArray text;
    text.reserve(typed.size());
    for (const char c : typed) {
        if (c != '\r' && c != '\n' && c != '\0')
            text.append(c);
    }
    text = Text::trimmed(text);
    if (text.contains(' ') || text.contains('\t'))
        return std::nullopt;
    return text;
}

bool InputBoxRules::submitServer(Client& client, const QByteArray& typed) {
    const QByteArray entry = serverEntry(typed);
    if (entry.isEmpty())
        return false;
    Settings& s = client.settings();
    qsizetype found = -1;
    for (qsizetype i = 0; i < s.servers.size(); ++i) {
        if (sameEntry(s.servers.at(i), entry)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        s.servers.append(entry);
        found = s.servers.size() - 1;
        s.serverCount = int(s.servers.size());
    }
    s.activeServer = int(found);
    client.windows()->renameWindow(0, s.serverHost());
    // While connected the first command ends the connection and the second
    // connects to the new entry.
    if (client.isConnectionActive())
        client.connectCommand();
    client.connectCommand();
    return true;
}

bool InputBoxRules::submitTarget(Client& client, const QByteArray& typed) {
    const std::optional<QByteArray> name = target(typed);
    if (!name)
        return false;
    client.windows()->setCurrentTarget(*name);
    return true;
}
