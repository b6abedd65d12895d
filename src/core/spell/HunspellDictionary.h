#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class Hunspell;

// One Hunspell dictionary spoken to in UTF-8: words go in and suggestions come
// back converted from and to the encoding its .aff file names (SET), since a
// dictionary may be stored in KOI8-R or another single-byte set.
class HunspellDictionary {
public:
    // Opens `<base>.aff` and `<base>.dic`; isOpen() tells whether it worked.
    explicit HunspellDictionary(const QString& base);
    ~HunspellDictionary();
    HunspellDictionary(const HunspellDictionary&) = delete;
    HunspellDictionary& operator=(const HunspellDictionary&) = delete;

    // False without the files, or in a build without Hunspell.
    bool isOpen() const;
    QByteArray encoding() const { return m_encoding; }

    bool isCorrect(const QByteArray& word) const;
    QList<QByteArray> suggestions(const QByteArray& word, int limit) const;
    // For this run only; the personal word list keeps it across runs.
    void add(const QByteArray& word);

private:
    // Empty when the word cannot be written in the dictionary's encoding.
    QByteArray toDictionary(const QByteArray& utf8) const;
    QByteArray fromDictionary(const QByteArray& text) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QByteArray m_encoding;
    bool m_utf8 = true;
};
