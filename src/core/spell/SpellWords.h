#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>

// The words of a typed line that a dictionary should see, as byte ranges of
// its UTF-8 text. What IRC lines are full of and no dictionary knows is left
// out: nicks, channel names, addresses, words with digits or underscores, and
// the numbers of colour codes.
class SpellWords {
public:
    enum class Script { Latin, Cyrillic };
    struct Word {
        qsizetype start = 0;
        qsizetype length = 0;
        Script script = Script::Latin;
        friend bool operator==(const Word&, const Word&) = default;
    };
    // True for a nick of the current channel; compared as the server folds case.
    using NickTest = std::function<bool(QByteArrayView)>;

    static QList<Word> find(QByteArrayView line, const NickTest& isNick = {});
    // The script whose dictionary checks `word`: Cyrillic when it has a
    // Cyrillic letter, else Latin when it has a Latin one; false for neither.
    static bool scriptOf(QByteArrayView word, Script* script);
};
