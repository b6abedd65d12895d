#pragma once

#include "output/LineStore.h"

#include <QByteArray>
#include <optional>

class WindowRegistry;

// What the words of a conversation can do: addresses to open, nicks and
// channels in brackets to quote, address or open a menu for, and the search
// of the Find dialog. Text is UTF-8, as stored.
namespace TextLinks {

// The web or mail address in a word, or empty. Prefixes "HTTP://",
// "HTTPS://", "FTP://", "WWW.", "FTP.", "FILE://" (any case, anywhere in the word);
// characters that cannot end an address are cut from its end.
QByteArray findAddress(const QByteArray& word);

// Whether an address may be handed to the desktop: http, https, ftp,
// mailto, and file for an existing folder of this computer only; valid
// UTF-8 without a blank, control or invisible character (C1 controls, the
// no-break and other Unicode spaces, zero-width and direction marks), at
// most 2,048 bytes.
// A mailto address goes without its query ("?attach=..." from a stranger
// must never attach our files). Empty: not to be opened.
QByteArray openableAddress(const QByteArray& address);

// The blank-delimited word of `line` around `column`, trimmed.
QByteArray wordAt(const QByteArray& line, int column);

bool isBracketed(const QByteArray& word);
// A nick listed in some channel's list, with or without its status sign.
bool isKnownNick(const WindowRegistry& windows, const QByteArray& word);
// The name a bracketed word stands for: itself when it is a known nick
// (a nick may begin and end with brackets), else without its brackets.
QByteArray bracketName(const WindowRegistry& windows, const QByteArray& word);
// A name made a target: leading "%", "+", ":", "@" and a trailing ":" go.
QByteArray targetName(const QByteArray& name);

struct Match {
    qsizetype line = -1;
    int start = 0;
    int length = 0;
};
// The first match of `text` at or after (line, column), forward only.
std::optional<Match> find(const LineStore& lines, qsizetype line, int column, const QByteArray& text, bool matchCase,
                          bool wholeWord);

} // namespace TextLinks
