#include "TextLinks.h"

#include "output/NickList.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QFileInfo>
#include <QUrl>

namespace TextLinks {

namespace {
// The character of `text` that starts at byte `at`.
char32_t characterAt(QByteArrayView text, qsizetype at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return lead;
    const QList<uint> points = QString::fromUtf8(text.sliced(at, Text::characterEnd(text, at) - at)).toUcs4();
    return points.isEmpty() ? 0 : char32_t(points.first());
}

bool isLetterOrDigit(char32_t c) {
    return c < 0x80 ? (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                    : QChar::isLetterOrNumber(c);
}

// What may end an address: the Part's set, and also the digits 2 to 9 and
// letters beyond ASCII, which it cut off and so opened the wrong page;
// punctuation beyond ASCII (» … ”) never does.
bool endsAddress(char32_t c) {
    if (isLetterOrDigit(c))
        return true;
    return c < 0x80 && QByteArrayView("#%./:@[\\]^_`~").contains(char(c));
}

// What must not be inside an address handed on: a blank or control
// character splits or hides part of it, and one that shows as nothing or as
// a blank makes the address read as other than it is. Beyond ASCII: C1
// controls, every Unicode space and separator, and the invisible format
// characters (zero-width space, direction overrides, the byte order mark).
bool isRefusedInAddress(char32_t c) {
    if (c <= ' ' || c == 0x7F)
        return true;
    if (c < 0x80)
        return false;
    if (QChar::isSpace(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool isWordChar(char32_t c) {
    return isLetterOrDigit(c) || c == '_';
}
} // namespace

QByteArray findAddress(const QByteArray& word) {
    struct Prefix {
        const char* text;
        const char* scheme;
    };
    static const Prefix kPrefixes[] = {
        {"HTTP://", ""}, {"HTTPS://", ""}, {"FTP://", ""}, {"WWW.", "HTTP://"}, {"FTP.", "FTP://"}, {"FILE://", ""},
    };
    // ASCII only, so positions in it are positions in the word.
    const QByteArray upper = Text::asciiUpper(word);
    for (const Prefix& prefix : kPrefixes) {
        const qsizetype at = upper.indexOf(prefix.text);
        if (at < 0)
            continue;
        QByteArray address = prefix.scheme + word.mid(at);
        while (!address.isEmpty()) {
            const qsizetype last = Text::characterStart(address, address.size() - 1);
            if (endsAddress(characterAt(address, last)))
                break;
            address.truncate(last);
        }
        return address;
    }
    const qsizetype atSign = word.indexOf('@');
    if (atSign >= 0 && word.indexOf('@', atSign + 1) < 0 && word.indexOf('.', atSign) > atSign)
        return "mailto:" + word;
    return {};
}

QByteArray openableAddress(const QByteArray& address) {
    if (address.isEmpty() || address.size() > 2048)
        return {};
    // A damaged sequence would reach the desktop as a character nobody saw.
    if (!Text::isValidUtf8(address))
        return {};
    for (qsizetype at = 0; at < address.size(); at = Text::characterEnd(address, at))
        if (isRefusedInAddress(characterAt(address, at)))
            return {};
    const QByteArray lower = Text::lower(address);
    if (lower.startsWith("mailto:")) {
        const qsizetype query = address.indexOf('?');
        return query < 0 ? address : address.left(query);
    }
    for (const char* scheme : {"http://", "https://", "ftp://"})
        if (lower.startsWith(scheme) && address.size() > qsizetype(qstrlen(scheme)))
            return address;
    if (lower.startsWith("file://")) {
        // A folder of this computer, such as where a received file went:
        // the desktop shows a folder, but it would run a program file.
        const QUrl url(Text::toUnicode(address), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile() && url.host().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
            QFileInfo(url.toLocalFile()).isDir())
            return address;
    }
    return {};
}

QByteArray wordAt(const QByteArray& line, int column) {
    if (column < 0 || column > line.size())
        return {};
    qsizetype from = std::min<qsizetype>(column, line.size());
    qsizetype to = from;
    while (from > 0 && line.at(from - 1) != ' ')
        --from;
    while (to < line.size() && line.at(to) != ' ')
        ++to;
    return Text::trimmed(line.mid(from, to - from));
}

bool isBracketed(const QByteArray& word) {
    return word.size() >= 2 &&
           ((word.front() == '[' && word.back() == ']') || (word.front() == '<' && word.back() == '>'));
}

bool isKnownNick(const WindowRegistry& windows, const QByteArray& word) {
    for (int i = 0; i < windows.count(); ++i) {
        const ConversationWindow* window = windows.window(i);
        if (!window || !window->hasNickList())
            continue;
        for (const NickEntry& entry : window->nickList()->entries()) {
            const QByteArray& text = entry.text;
            if (Text::equalsIgnoreCase(text, word))
                return true;
            if (!text.isEmpty() && (text[0] == '@' || text[0] == '%' || text[0] == '+') &&
                Text::equalsIgnoreCase(QByteArrayView(text).sliced(1), word))
                return true;
        }
    }
    return false;
}

QByteArray bracketName(const WindowRegistry& windows, const QByteArray& word) {
    if (isKnownNick(windows, word))
        return word;
    return word.mid(1, word.size() - 2);
}

QByteArray targetName(const QByteArray& name) {
    qsizetype from = 0;
    while (from < name.size() && QByteArrayView("%+:@").contains(name.at(from)))
        ++from;
    QByteArray result = name.mid(from);
    if (result.endsWith(':'))
        result.chop(1);
    return result;
}

std::optional<Match> find(const LineStore& lines, qsizetype line, int column, const QByteArray& text, bool matchCase,
                          bool wholeWord) {
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = std::max<qsizetype>(0, line); i < lines.size(); ++i) {
        // Read in place: nothing is copied for a line that does not match.
        const QByteArrayView stored = lines.text(i);
        const QByteArray hay = QByteArray::fromRawData(stored.data(), stored.size());
        qsizetype from = i == line ? column : 0;
        qsizetype length = text.size();
        for (qsizetype at;
             (at = matchCase ? hay.indexOf(text, from) : Text::indexOfIgnoreCase(hay, text, from, &length)) >= 0;
             from = at + 1) {
            const bool startOk = at == 0 || !isWordChar(characterAt(hay, Text::characterStart(hay, at - 1)));
            const qsizetype end = at + length;
            const bool endOk = end >= hay.size() || !isWordChar(characterAt(hay, end));
            if (!wholeWord || (startOk && endOk))
                return Match{i, int(at), int(length)};
        }
    }
    return std::nullopt;
}

} // namespace TextLinks
