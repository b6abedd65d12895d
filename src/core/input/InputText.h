#pragma once

#include <QByteArray>
#include <QList>

// The text rules of the input line that need no widget.
namespace InputText {

// The colour codes put in front of typed text for the user's line colour:
// CTRL-C + two foreground digits [+ "," + two background digits]; nothing
// without a foreground.
QByteArray lineColourPrefix(int foreColor, int backColor);

// The Enter key's line: CR and LF removed, the line colour put in front of
// text that starts with neither "/", a reverse code nor a colour code.
// Empty when there is nothing to send.
QByteArray enteredLine(const QByteArray& text, const QByteArray& prefix);

// Retypes text typed with the wrong keyboard layout (US and Russian keys);
// the direction follows which letters are in the majority.
QByteArray swapKeyboardLayout(const QByteArray& text);

// A paste into the input line.
struct Paste {
    enum class Kind { SingleLine, Lines, TooLong };
    Kind kind = Kind::SingleLine;
    QByteArray text;         // SingleLine: the input line's new text
    qsizetype caret = 0;     // SingleLine: where the caret goes
    QList<QByteArray> lines; // Lines: for the multi-line sender, prefixes included
};
// The input line holds `text` with `selectionLength` characters selected
// from `selectionStart`; `clipboard` is pasted over the selection. Lines end
// at CR LF, LF or CR (other programs write any of them); NUL bytes are
// dropped. Several lines of more than kPasteLimit characters in all are
// TooLong: the input line is then left as it was.
inline constexpr qsizetype kPasteLimit = 32768;
Paste paste(const QByteArray& text, qsizetype selectionStart, qsizetype selectionLength, const QByteArray& clipboard,
            const QByteArray& prefix);

} // namespace InputText
