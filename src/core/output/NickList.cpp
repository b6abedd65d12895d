#include "NickList.h"

#include "text/Text.h"

#include <algorithm>

int NickFlags::highest() const {
    for (int rank = 0; rank < NickPrefixes::kMaxStatuses; ++rank)
        if (has(rank))
            return rank;
    return -1;
}

NickList::NickList(const NickPrefixes* prefixes, QObject* parent)
    : QObject(parent), m_prefixes(prefixes ? prefixes : &NickPrefixes::classic()) {}

QByteArray NickList::nickAt(qsizetype index) const {
    return withoutPrefix(m_entries.at(index).text);
}

int NickList::statusRank(const QByteArray& text) const {
    const int rank = text.isEmpty() ? -1 : m_prefixes->rankOfCharacter(text.at(0));
    return rank < 0 ? NickPrefixes::kMaxStatuses : rank;
}

bool NickList::lessThan(const QByteArray& a, const QByteArray& b) const {
    // Members by rank, as the server's PREFIX orders its statuses (highest
    // first), then those without one; each group by nick.
    const int rankA = statusRank(a);
    const int rankB = statusRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    // The order must agree with the names' equality (the server's case
    // mapping), or a member could not be found again: as in
    // Text::compareIgnoreCase, bytes beyond ASCII decide only where they differ.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = rankA < NickPrefixes::kMaxStatuses ? 1 : 0; i < n; ++i) {
        const char x = a[i];
        const char y = b[i];
        const auto ux = static_cast<unsigned char>(Text::toNameUpper(x));
        const auto uy = static_cast<unsigned char>(Text::toNameUpper(y));
        if (ux == uy)
            continue;
        if ((ux | uy) < 0x80)
            return ux < uy;
        const qsizetype from = Text::characterStart(a, i);
        return Text::compareIgnoreCase(QByteArrayView(a).sliced(from), QByteArrayView(b).sliced(from)) < 0;
    }
    return a.size() < b.size();
}

qsizetype NickList::lowerBound(const QByteArray& text) const {
    const auto at = std::lower_bound(m_entries.cbegin(), m_entries.cend(), text,
                                     [this](const NickEntry& e, const QByteArray& t) { return lessThan(e.text, t); });
    return at - m_entries.cbegin();
}

QByteArray NickList::memberKey(const QByteArray& text) const {
    return Text::upper(text.mid(m_prefixes->prefixLength(text)));
}

qsizetype NickList::indexOfMember(const QByteArray& nickIn) const {
    const QByteArray nick = withoutPrefix(nickIn);
    if (nick.isEmpty() || !m_members.contains(Text::upper(nick)))
        return -1;
    // Entries show at most one status character, so the member stands under
    // one of these texts; the first in list order wins.
    qsizetype best = -1;
    auto probe = [&](const QByteArray& text) {
        for (qsizetype i = lowerBound(text); i < m_entries.size(); ++i) {
            if (lessThan(text, m_entries.at(i).text))
                break;
            if (Text::equalsIgnoreCase(withoutPrefix(m_entries.at(i).text), nick)) {
                if (best < 0 || i < best)
                    best = i;
                break;
            }
        }
    };
    probe(nick);
    for (const char c : m_prefixes->characters())
        probe(c + nick);
    return best;
}

qsizetype NickList::indexOfText(const QByteArray& text) const {
    const qsizetype at = lowerBound(text);
    if (at < m_entries.size() && Text::equalsIgnoreCase(m_entries.at(at).text, text))
        return at;
    return -1;
}

NickEntry NickList::makeEntry(const QByteArray& displayText) const {
    NickEntry entry;
    entry.flags = flagsFromPrefix(displayText);
    entry.text = prefixFor(entry.flags) + withoutPrefix(displayText);
    return entry;
}

void NickList::indexAdd(const QByteArray& text) {
    ++m_members[memberKey(text)];
}

void NickList::indexRemove(const QByteArray& text) {
    const auto it = m_members.find(memberKey(text));
    if (it != m_members.end() && --it.value() <= 0)
        m_members.erase(it);
}

qsizetype NickList::insertSorted(NickEntry entry) {
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.text,
                                     [this](const QByteArray& t, const NickEntry& e) { return lessThan(t, e.text); });
    const qsizetype row = at - m_entries.begin();
    indexAdd(entry.text);
    m_entries.insert(row, std::move(entry));
    return row;
}

void NickList::add(const QByteArray& displayText) {
    announceRow(&NickList::rowInserted, insertSorted(makeEntry(displayText)));
}

void NickList::addMany(const QList<QByteArray>& displayTexts) {
    if (displayTexts.isEmpty())
        return;
    m_entries.reserve(m_entries.size() + displayTexts.size());
    m_members.reserve(m_members.size() + displayTexts.size());
    for (const QByteArray& text : displayTexts) {
        NickEntry entry = makeEntry(text);
        indexAdd(entry.text);
        m_entries.append(std::move(entry));
    }
    sortEntries();
    announceReset();
}

void NickList::removeAt(qsizetype index) {
    indexRemove(m_entries.at(index).text);
    m_entries.removeAt(index);
    announceRow(&NickList::rowRemoved, index);
}

bool NickList::removeMember(const QByteArray& nick) {
    const qsizetype index = indexOfMember(nick);
    if (index < 0)
        return false;
    removeAt(index);
    return true;
}

void NickList::replaceEntry(qsizetype index, NickEntry entry) {
    indexRemove(m_entries.at(index).text);
    m_entries.removeAt(index);
    const qsizetype to = insertSorted(std::move(entry));
    announceMove(index, to);
}

bool NickList::renameMember(const QByteArray& oldNick, const QByteArray& newNick) {
    const qsizetype index = indexOfMember(oldNick);
    if (index < 0 || newNick.isEmpty())
        return false;
    NickEntry entry = m_entries.at(index);
    entry.text = prefixFor(entry.flags) + newNick;
    replaceEntry(index, std::move(entry));
    return true;
}

bool NickList::setMemberStatus(const QByteArray& nick, int rank, bool on) {
    const qsizetype index = indexOfMember(nick);
    if (index < 0 || rank < 0)
        return false;
    NickFlags flags = m_entries.at(index).flags;
    flags.set(rank, on);
    setFlags(index, flags);
    return true;
}

bool NickList::setMemberAway(const QByteArray& nick, bool away) {
    const qsizetype index = indexOfMember(nick);
    if (index < 0 || m_entries.at(index).away == away)
        return false;
    m_entries[index].away = away;
    // Same text, same place: the row is only drawn anew.
    announceMove(index, index);
    return true;
}

void NickList::setFlags(qsizetype index, NickFlags flags) {
    NickEntry entry = m_entries.at(index);
    const QByteArray text = prefixFor(flags) + withoutPrefix(entry.text);
    if (entry.flags == flags && entry.text == text)
        return;
    entry.flags = flags;
    entry.text = text;
    replaceEntry(index, std::move(entry));
}

void NickList::refresh() {
    for (NickEntry& entry : m_entries)
        entry.text = prefixFor(entry.flags) + withoutPrefix(entry.text);
    sortEntries();
    announceReset();
}

void NickList::clear() {
    if (m_entries.isEmpty())
        return;
    m_entries.clear();
    m_members.clear();
    announceReset();
}

void NickList::beginUpdate() {
    ++m_updateDepth;
}

void NickList::endUpdate() {
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_dirty) {
        m_dirty = false;
        emit reset();
        emit changed();
    }
}

NickFlags NickList::flagsFromPrefix(const QByteArray& displayText) const {
    NickFlags flags;
    const qsizetype length = m_prefixes->prefixLength(displayText);
    for (qsizetype i = 0; i < length; ++i)
        flags.set(m_prefixes->rankOfCharacter(displayText.at(i)), true);
    return flags;
}

QByteArray NickList::prefixFor(NickFlags flags) const {
    const int rank = flags.highest();
    if (rank < 0 || rank >= m_prefixes->count())
        return {};
    return QByteArray(1, m_prefixes->characterOfRank(rank));
}

QByteArray NickList::withoutPrefix(const QByteArray& displayText) const {
    return displayText.mid(m_prefixes->prefixLength(displayText));
}

QByteArray NickList::stripClassicPrefix(const QByteArray& displayText) {
    return displayText.mid(NickPrefixes::classic().prefixLength(displayText));
}

void NickList::sortEntries() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [this](const NickEntry& a, const NickEntry& b) { return lessThan(a.text, b.text); });
}

void NickList::announceRow(void (NickList::*signal)(int), qsizetype row) {
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    emit(this->*signal)(int(row));
    emit changed();
}

void NickList::announceMove(qsizetype from, qsizetype to) {
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    emit rowMoved(int(from), int(to));
    emit changed();
}

void NickList::announceReset() {
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    emit reset();
    emit changed();
}
