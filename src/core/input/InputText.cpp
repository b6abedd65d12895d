/*
 * Text rules of the input line: the colour prefix, the line Enter sends, the layout swap and
 * pasting. paste splices the clipboard over the selection and splits the result at every line end.
 * It returns either one line with a caret, or several prefixed lines measured against kPasteLimit;
 * the caller acts on Paste::kind.
 */
#include "input/InputText.h"

#include "text/Text.h"

#include <QString>

namespace InputText {

namespace {

QByteArray twoDigits(int number) {
    // 3 becomes "03"; numbers that already have two or more digits are kept whole.
    return QByteArray::number(number).rightJustified(2, '0');
}

// The keys of a US keyboard and what the same keys type in the Russian
// layout, position by position: lower case, upper case, shifted digits.
struct LayoutRows {
    QString latin;
    QString russian;
};

const LayoutRows& layoutRows() {
    static const LayoutRows rows{
        QStringLiteral("qwertyuiop[]asdfghjkl;'zxcvbnm,./QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?@#$^&"),
        QString::fromUtf8("йцукенгшщзхъфывапролджэячсмитьбю.ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,\"№;:?"),
    };
    return rows;
}

} // namespace

QByteArray lineColourPrefix(int foreColor, int backColor) {
    if (foreColor < 0)
        return {};
    // Foreground 4 with background 1 gives CTRL-C "04,01"; foreground 4 with background -1 gives
    // CTRL-C "04".
    QByteArray prefix = '\x03' + twoDigits(foreColor);
    if (backColor >= 0)
        prefix += ',' + twoDigits(backColor);
    return prefix;
}

QByteArray enteredLine(const QByteArray& text, const QByteArray& prefix) {
    QByteArray line = text;
    // Breaks are removed anywhere, not just at the end, so "a\r\nb" becomes "ab".
    line.removeIf([](char c) { return c == '\r' || c == '\n'; });
    if (line.isEmpty())
        return {};
    const char first = line.front();
    // The first byte is read after the breaks are gone, so "\n/join" counts as a command and gets
    // no prefix.
    if (first != '/' && first != '\x16' && first != '\x03')
        line.prepend(prefix);
    return line;
}

QByteArray swapKeyboardLayout(const QByteArray& text) {
    const LayoutRows& rows = layoutRows();
    QString out = Text::toUnicode(text);
    const qsizetype ascii = std::count_if(out.cbegin(), out.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // Latin wins only when ASCII units are fewer than half: "привет" (0 of 6) turns to Latin, and
    // a tie such as 2 of 4 turns to Russian.
    const bool toLatin = ascii < out.size() / 2;
    const QString& from = toLatin ? rows.russian : rows.latin;
    const QString& to = toLatin ? rows.latin : rows.russian;
    for (QChar& c : out) {
        // Characters in neither row, such as digits and blanks, are kept.
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
    }
    return Text::fromUnicode(out);
}

Paste paste(const QByteArray& text, qsizetype selectionStart, qsizetype selectionLength, const QByteArray& clipboard,
            const QByteArray& prefix) {
    // A selection past the text is pulled in: start 10 on a 6-byte text becomes 6 with length 0,
    // an insert at the end.
    selectionStart = std::clamp<qsizetype>(selectionStart, 0, text.size());
    selectionLength = std::clamp<qsizetype>(selectionLength, 0, text.size() - selectionStart);
    QByteArray inserted = clipboard;
    inserted.removeIf([](char c) { return c == '\0'; });
    QByteArray combined = text;
    combined.replace(selectionStart, selectionLength, inserted);

    // Line ends of any kind; trailing ones end nothing.
    QList<QByteArray> lines;
    QByteArray current;
    for (qsizetype i = 0; i < combined.size(); ++i) {
        const char c = combined.at(i);
        if (c == '\r' || c == '\n') {
            // CR followed by LF makes one line end, so "a\r\nb\rc" gives the three lines a, b and
            // c.
            if (c == '\r' && i + 1 < combined.size() && combined.at(i + 1) == '\n')
                ++i;
            lines.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    lines.append(current);
    // At least one line remains: "abc\n\n" becomes the single line "abc", and "\n" alone becomes
    // one empty line.
    while (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();

    Paste result;
    if (lines.size() == 1) {
        result.text = lines.first();
        const qsizetype trimmed = Text::trimmed(inserted).size();
        // The caret is a byte position after the trimmed paste: text "ab", selection start 1,
        // clipboard "xy" give caret 3 in "axyb". Start 0 with nothing left after trimming puts the
        // caret at the end.
        result.caret =
            selectionStart + trimmed > 0 ? std::min(selectionStart + trimmed, result.text.size()) : result.text.size();
        return result;
    }
    // Two lines of 10 characters and an empty prefix count 24, two per line end included.
    qsizetype total = 0;
    for (QByteArray& line : lines) {
        line.prepend(prefix);
        // Characters, as the user is told: Cyrillic counts as much as Latin.
        total += Text::utf16Position(line, line.size()) + 2;
    }
    // TooLong carries no text or lines; a single line is never held to the limit.
    if (total > kPasteLimit) {
        result.kind = Paste::Kind::TooLong;
        return result;
    }
    result.kind = Paste::Kind::Lines;
    result.lines = lines;
    return result;
}

} // namespace InputText
