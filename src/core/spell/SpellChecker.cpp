/*
 * Finds misspelt words in a line by splitting it with SpellWords and sending each word, by its
 * script, to one of two Hunspell dictionaries kept in slots 0 and 1. Each verdict is cached per
 * word in m_known. A slot is opened at most once: prepare() may start the open on a worker thread,
 * and the first dictionary() call for that script either collects that future or opens the
 * dictionary on the spot. Either way, that call marks the slot tried, whether or not the open
 * worked. Personal words reach a dictionary when it opens and again when the word file is loaded,
 * and any change to the accepted words clears the verdict cache.
 */
#include "SpellChecker.h"

#include "spell/HunspellDictionary.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Maps a script to its slot in the two-element arrays: Latin to 0, Cyrillic to 1.
int indexOf(SpellWords::Script script) {
    return script == SpellWords::Script::Latin ? 0 : 1;
}

} // namespace

QStringList SpellChecker::systemFolders() {
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/share/myspell")};
}

SpellChecker::SpellChecker(QStringList folders) : m_folders(std::move(folders)) {}

SpellChecker::~SpellChecker() = default;

QString SpellChecker::dictionaryBase(SpellWords::Script script) const {
    // The regional variant named here first, then any other of the language.
    const QString language = script == SpellWords::Script::Latin ? QStringLiteral("en") : QStringLiteral("ru");
    const QString preferred = script == SpellWords::Script::Latin ? QStringLiteral("en_US") : QStringLiteral("ru_RU");
    for (const QString& folder : m_folders) {
        const QString base = folder + u'/' + preferred;
        if (QFileInfo::exists(base + QStringLiteral(".dic")) && QFileInfo::exists(base + QStringLiteral(".aff")))
            return base;
    }
    for (const QString& folder : m_folders) {
        QStringList found = QDir(folder).entryList({language + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name);
        for (const QString& name : found) {
            // chopped(4) drops the ".dic" that the name filter guarantees, leaving the base to
            // which ".aff" is appended.
            const QString base = folder + u'/' + name.chopped(4);
            if (QFileInfo::exists(base + QStringLiteral(".aff")))
                return base;
        }
    }
    return {};
}

// Only looks at files on disk; it opens nothing and leaves the tried and opening state alone.
bool SpellChecker::hasDictionaries() const {
    return !dictionaryBase(SpellWords::Script::Latin).isEmpty() ||
           !dictionaryBase(SpellWords::Script::Cyrillic).isEmpty();
}

void SpellChecker::prepare() {
    for (const SpellWords::Script script : {SpellWords::Script::Latin, SpellWords::Script::Cyrillic}) {
        const int i = indexOf(script);
        // A slot already used by dictionary() or already loading is skipped, so a second prepare()
        // starts no second open.
        if (m_tried[i] || m_opening[i].valid())
            continue;
        const QString base = dictionaryBase(script);
        // The lambda captures base by value because the worker thread outlives this loop
        // iteration.
        if (!base.isEmpty())
            m_opening[i] =
                std::async(std::launch::async, [base] { return std::make_unique<HunspellDictionary>(base); });
    }
}

// Returns the open dictionary for the script, or null when it has no files or failed to open. The
// first call per script sets m_tried before doing anything else, so a failed open is not retried
// and later calls just return the slot. get() blocks until an open started by prepare() finishes.
HunspellDictionary* SpellChecker::dictionary(SpellWords::Script script) {
    const int i = indexOf(script);
    if (!m_tried[i]) {
        m_tried[i] = true;
        std::unique_ptr<HunspellDictionary> opened;
        if (m_opening[i].valid()) {
            opened = m_opening[i].get();
        } else {
            const QString base = dictionaryBase(script);
            if (!base.isEmpty())
                opened = std::make_unique<HunspellDictionary>(base);
        }
        // A dictionary whose isOpen() is false is dropped here and its slot stays null; only an
        // open one receives the personal words of its own script.
        if (opened && opened->isOpen()) {
            for (const QByteArray& word : m_personal.words()) {
                SpellWords::Script own;
                if (SpellWords::scriptOf(word, &own) && own == script)
                    opened->add(word);
            }
            m_dictionaries[i] = std::move(opened);
        }
    }
    return m_dictionaries[i].get();
}

// Dictionaries already opened get the loaded words here; those not yet opened get them later in
// dictionary(). The cache is cleared because earlier "wrong" verdicts may now be right.
void SpellChecker::setPersonalWordFile(const QString& path) {
    m_personal.load(path);
    for (const QByteArray& word : m_personal.words()) {
        SpellWords::Script script;
        if (SpellWords::scriptOf(word, &script) && m_tried[indexOf(script)] && m_dictionaries[indexOf(script)])
            m_dictionaries[indexOf(script)]->add(word);
    }
    m_known.clear();
}

// Words with no Latin or Cyrillic letter, and words whose dictionary is missing, count as correct
// and are cached that way too.
bool SpellChecker::isCorrect(const QByteArray& word) {
    const auto known = m_known.constFind(word);
    if (known != m_known.constEnd())
        return *known;
    SpellWords::Script script;
    bool correct = true;
    if (SpellWords::scriptOf(word, &script)) {
        if (HunspellDictionary* d = dictionary(script)) {
            // Counts only real dictionary queries, so a cache hit leaves lookups() unchanged.
            ++m_lookups;
            correct = d->isCorrect(word);
        }
    }
    m_known.insert(word, correct);
    return correct;
}

QList<SpellChecker::Range> SpellChecker::misspelt(QByteArrayView line, const SpellWords::NickTest& isNick) {
    QList<Range> ranges;
    for (const SpellWords::Word& w : SpellWords::find(line, isNick)) {
        if (!isCorrect(line.sliced(w.start, w.length).toByteArray()))
            ranges.append({w.start, w.length});
    }
    return ranges;
}

QList<QByteArray> SpellChecker::suggestions(const QByteArray& word, int limit) {
    SpellWords::Script script;
    if (!SpellWords::scriptOf(word, &script))
        return {};
    HunspellDictionary* d = dictionary(script);
    // The limit is capped at kMaxSuggestions; a word of neither script, or one without a
    // dictionary, yields an empty list.
    return d ? d->suggestions(word, std::min(limit, kMaxSuggestions)) : QList<QByteArray>();
}

// The word enters the open dictionary at once and the personal list for later runs; the result
// comes only from the personal list, so a word of no known script is still stored there.
bool SpellChecker::addWord(const QByteArray& word) {
    SpellWords::Script script;
    if (SpellWords::scriptOf(word, &script)) {
        if (HunspellDictionary* d = dictionary(script))
            d->add(word);
    }
    m_known.clear();
    return m_personal.add(word);
}

// The edit is taken as the bytes between the common prefix and the common suffix of both texts.
// For "helo wrld" to "helo world", prefix is 6, suffix is 3, editEnd is 6 and delta is 1. "helo"
// (0, 4) ends before 6 and stays, while "wrld" (5, 4) is neither wholly before nor after the edit
// and is dropped.
QList<SpellChecker::Range> SpellChecker::shiftedRanges(QByteArrayView before, QByteArrayView after,
                                                       const QList<Range>& ranges) {
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may only use what the prefix left of the shorter text, so the two never overlap;
    // for "aa" to "aaa" the prefix takes 2 and the suffix 0.
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const qsizetype editEnd = before.size() - suffix;
    const qsizetype delta = after.size() - before.size();
    QList<Range> kept;
    for (const Range& r : ranges) {
        // A word the edit merely touched at its edge may have grown or lost its ending.
        if (r.start + r.length < prefix)
            kept.append(r);
        else if (r.start > editEnd)
            kept.append({r.start + delta, r.length});
    }
    return kept;
}
