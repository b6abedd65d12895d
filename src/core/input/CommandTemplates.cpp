#include "input/CommandTemplates.h"

#include "text/Text.h"

#include <QList>
#include <array>

namespace {

struct Entry {
    const char* help;
    const char* text;
};

constexpr std::array<Entry, CommandTemplates::kCount> kEntries = {{
    {"<channel> [<password>]", "JOIN %%P1 %%P2"},
    {"<channel> [<message>]", "PART %%P1 :%%P2"},
    {"[<channel>]", "LIST %%P"},
    {"<channel> [<topic>]", "TOPIC %%P1 :%%P2"},
    {"<nickname>", "NICK %%P"},
    {"<channel> <user> [<comment>]", "KICK %%P1 %%P2 :%%P3"},
    {"<nickname> <channel>", "INVITE %%P1 %%P2"},
    {"<nickname> <text>", "NOTICE %%P1 :%%P2"},
    {"[message]", "AWAY :%%P"},
    {"[<channel>]", "NAMES %%P"},
    {"[server] <nickname>[,<nickname>[,...]]", "WHOIS %%P1 %%P2 %%P3"},
    {"<channel> {[+|-]|o|p|s|i|t|n|b|v} [<limit>] [<nickname>] [<ban mask>]", "MODE %%P1 %%P2 %%P3 %%P4"},
    {"[message]", "QUIT :%%P"},
    {"<nickname>", "F %%P"},
    {"<nickname>", "P %%P"},
    {"<nickname>", "T %%P"},
    {"<nickname>", "V %%P"},
    {"<nickname>", "C %%P"},
    {"<nickname>", "S %%P"},
}};

// Words end at every single blank (two blanks make an empty word); a word
// ended by a blank loses one leading ":"; the text after the last blank is
// the last word as it stands, when there is any.
QList<QByteArray> templateWords(const QByteArray& text) {
    QList<QByteArray> words;
    qsizetype start = 0;
    for (qsizetype blank = text.indexOf(' '); blank >= 0; blank = text.indexOf(' ', start)) {
        QByteArray word = text.mid(start, blank - start);
        if (word.startsWith(':'))
            word.remove(0, 1);
        words.append(word);
        start = blank + 1;
    }
    if (start < text.size() || words.isEmpty())
        words.append(text.mid(start));
    return words;
}

} // namespace

QByteArray CommandTemplates::help(int index) {
    return kEntries.at(std::size_t(index)).help;
}

QByteArray CommandTemplates::templateText(int index) {
    return kEntries.at(std::size_t(index)).text;
}

QByteArray CommandTemplates::commandWord(int index) {
    const QByteArray text = templateText(index);
    return text.left(text.indexOf(' ') + 1);
}

int CommandTemplates::match(const QByteArray& line) {
    if (!line.startsWith('/'))
        return -1;
    for (int index = 0; index < kCount; ++index) {
        const QByteArray word = commandWord(index);
        if (line.size() >= 1 + word.size() &&
            Text::equalsIgnoreCase(QByteArrayView(line).sliced(1, word.size()), word))
            return index;
    }
    return -1;
}

QByteArray CommandTemplates::ExpandTemplate(int index, const QByteArray& text) {
    // A whole command typed where parameters were expected.
    if (text.size() >= 2 && text.at(0) == '/' && text.at(1) != '/')
        return text.mid(1);

    QByteArray work = templateText(index);
    const QList<QByteArray> words = templateWords(text);
    qsizetype next = 0;
    qsizetype from = 0;
    for (qsizetype at = work.indexOf("%%P", from); at >= 0; at = work.indexOf("%%P", from)) {
        work.remove(at, 3);
        const QByteArray word = next < words.size() ? words.at(next) : QByteArray();
        ++next;
        qsizetype insertAt = at;
        if (at < work.size() && work.at(at) != ' ')
            work.remove(at, 1); // the placeholder's digit; words go in order anyway
        else if (at < work.size())
            insertAt = at + 1;
        work.insert(insertAt, word);
        from = insertAt + word.size();
    }
    for (; next < words.size(); ++next)
        work += ' ' + words.at(next);
    const qsizetype colon = work.indexOf(':');
    if (colon >= 0 && colon == work.size() - 1)
        work.chop(1);
    // Blanks only: a formatting code at the end is part of the text.
    return Text::withoutSpaces(work);
}
