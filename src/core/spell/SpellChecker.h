#pragma once

#include "spell/PersonalWordList.h"
#include "spell/SpellWords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <future>
#include <memory>

class HunspellDictionary;

// Says which words of a typed line are misspelt: English words against en_US
// and Russian ones against ru_RU, the script of each word choosing. The
// dictionaries open on first use (the Russian one takes a noticeable moment)
// and every answer is remembered per word, so checking a line again looks up
// only its new words. Without dictionary files nothing is ever marked.
class SpellChecker {
public:
    static constexpr int kMaxSuggestions = 8;
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // Where Debian's dictionary packages put their files.
    static QStringList systemFolders();
    explicit SpellChecker(QStringList folders = systemFolders());
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Whether any of the two dictionaries has its files, without opening it.
    bool hasDictionaries() const;
    // Starts reading the dictionaries on another thread, so that the first
    // check waits little or not at all; without it they open on first use.
    void prepare();
    // The user's added words: read now and given to the dictionaries.
    void setPersonalWordFile(const QString& path);
    const PersonalWordList& personalWords() const { return m_personal; }

    // Byte ranges of `line` (UTF-8) that are misspelt words, in order.
    QList<Range> misspelt(QByteArrayView line, const SpellWords::NickTest& isNick = {});
    bool isCorrect(const QByteArray& word);
    // At most `limit` replacements, the dictionary's best first.
    QList<QByteArray> suggestions(const QByteArray& word, int limit = kMaxSuggestions);
    // Accepted from now on and kept in the personal word list; false when the
    // list's file could not be written (the word is still accepted this run).
    bool addWord(const QByteArray& word);

    // How many times a dictionary was asked whether a word is right.
    int lookups() const { return m_lookups; }

    // The ranges found in `before` that still mark the same text in `after`:
    // those in front of the edit stay, those behind it move with it, those it
    // touched are gone until the next check.
    static QList<Range> shiftedRanges(QByteArrayView before, QByteArrayView after, const QList<Range>& ranges);

private:
    HunspellDictionary* dictionary(SpellWords::Script script);
    QString dictionaryBase(SpellWords::Script script) const;

    QStringList m_folders;
    std::array<std::unique_ptr<HunspellDictionary>, 2> m_dictionaries;
    std::array<bool, 2> m_tried{};
    std::array<std::future<std::unique_ptr<HunspellDictionary>>, 2> m_opening;
    QHash<QByteArray, bool> m_known;
    PersonalWordList m_personal;
    int m_lookups = 0;
};
