#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The words the user added to the dictionary: a UTF-8 file of one word a line
// beside the settings file, read at start and appended to at each addition so
// that a crash later loses none of them.
class PersonalWordList {
public:
    // Reads the file; a missing file is an empty list. Blank lines, a CR
    // before the LF and repeated words are dropped.
    void load(const QString& path);
    const QString& path() const { return m_path; }
    const QList<QByteArray>& words() const { return m_words; }
    bool contains(const QByteArray& word) const { return m_words.contains(word); }
    // False when the word is empty, holds a line break, or the file cannot be
    // written; a word already there counts as added.
    bool add(const QByteArray& word);

private:
    QString m_path;
    QList<QByteArray> m_words;
};
