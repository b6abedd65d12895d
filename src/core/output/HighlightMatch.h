#pragma once

#include <QByteArray>

struct Settings;

// Whether a message from `nick` hits one of the `Highlight` words, searched in
// the message, the nick or both (`HighlightType`), exactly or ignoring case
// (`HighlightCase`). Formatting codes in the message do not count.
bool highlightMatch(const Settings& settings, const QByteArray& nick, const QByteArray& message);
