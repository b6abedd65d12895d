#include "FuzzRules.h"

#include "irc/IrcConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void ruleBroken(const char* rule, const char* file, int line, const QByteArray& detail) {
    std::fprintf(stderr, "\n==== rule broken: %s\n     at %s:%d\n", rule, file, line);
    if (!detail.isEmpty())
        std::fprintf(stderr, "     detail (hex): %s\n", detail.left(600).toHex(' ').constData());
    std::fflush(stderr);
    std::abort();
}

void checkWireLine(const QByteArray& line) {
    const QByteArray bytes = IrcConnection::wireLine(line);
    FUZZ_RULE_DETAIL(bytes.endsWith("\r\n"), "a written line ends with CR LF", line);
    FUZZ_RULE_DETAIL(bytes.size() <= 512, "a written line has at most 512 bytes with its CR LF", line);
    const QByteArray body = bytes.chopped(2);
    FUZZ_RULE_DETAIL(!body.contains('\r') && !body.contains('\n') && !body.contains('\0'),
                     "a written line holds no CR, LF or NUL before its end", line);
    FUZZ_RULE_DETAIL(line.startsWith(body), "a written line is the start of the line given", line);
    // The cut may step back over the start of a UTF-8 character (at most
    // three bytes), but a line that fits goes whole.
    qsizetype end = 0;
    while (end < line.size() && line[end] != '\r' && line[end] != '\n' && line[end] != '\0')
        ++end;
    const qsizetype kept = std::min<qsizetype>(end, IrcConnection::kMaxLineBytes);
    FUZZ_RULE_DETAIL(body.size() == kept || (end > IrcConnection::kMaxLineBytes && body.size() >= kept - 3),
                     "a line is cut only at its first line break or past 510 bytes", line);
}
