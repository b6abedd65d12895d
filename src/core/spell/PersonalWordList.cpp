#include "PersonalWordList.h"

#include <QFile>

void PersonalWordList::load(const QString& path) {
    m_path = path;
    m_words.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        line = line.trimmed();
        if (!line.isEmpty() && !m_words.contains(line))
            m_words.append(line);
    }
}

bool PersonalWordList::add(const QByteArray& word) {
    if (word.isEmpty() || word.contains('\n') || word.contains('\r') || m_path.isEmpty())
        return false;
    if (m_words.contains(word))
        return true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // A file edited by hand may lack its last line break.
    QByteArray line = word + '\n';
    if (file.size() > 0) {
        file.seek(file.size() - 1);
        if (file.read(1) != "\n")
            line.prepend('\n');
    }
    file.seek(file.size());
    if (file.write(line) != line.size() || !file.flush())
        return false;
    m_words.append(word);
    return true;
}
