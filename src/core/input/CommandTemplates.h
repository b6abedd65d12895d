#pragma once

#include <QByteArray>

// The short forms a command may be typed in ("/kick #a bob go away") and
// how their words fill the full protocol line.
class CommandTemplates {
public:
    static constexpr int kCount = 19;

    // Parameter help as the command processor shows it.
    static QByteArray help(int index);
    static QByteArray templateText(int index);
    // The template's text up to and including its first blank ("KICK ").
    static QByteArray commandWord(int index);
    // The entry whose command word follows the "/" of `line` (without
    // regard to case); -1 for none.
    static int match(const QByteArray& line);

    // The template of entry `index` filled with the blank-separated `words`.
    static QByteArray ExpandTemplate(int index, const QByteArray& words);
};
