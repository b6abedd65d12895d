#include "NickList.h"

#include "text/Cp1251.h"

#include <algorithm>

namespace {

bool isPrefix(char c) {
    return c == '@' || c == '%' || c == '+';
}

bool textLess(const NickEntry& a, const NickEntry& b) {
    return Cp1251::compareIgnoreCase(a.text, b.text) < 0;
}

} // namespace

NickList::NickList(QObject* parent) : QObject(parent) {}

QByteArray NickList::nickAt(qsizetype index) const {
    return withoutPrefix(m_entries.at(index).text);
}

qsizetype NickList::indexOfMember(const QByteArray& nick) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QByteArray& text = m_entries.at(i).text;
        if (Cp1251::equalsIgnoreCase(text, nick))
            return i;
        if (!text.isEmpty() && isPrefix(text.front()) && Cp1251::equalsIgnoreCase(text.mid(1), nick))
            return i;
    }
    return -1;
}

qsizetype NickList::indexOfText(const QByteArray& text) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (Cp1251::equalsIgnoreCase(m_entries.at(i).text, text))
            return i;
    return -1;
}

void NickList::add(const QByteArray& displayText) {
    insertSorted({displayText, flagsFromPrefix(displayText)});
    notify();
}

void NickList::addMany(const QList<QByteArray>& displayTexts) {
    if (displayTexts.isEmpty())
        return;
    m_entries.reserve(m_entries.size() + displayTexts.size());
    for (const QByteArray& text : displayTexts)
        m_entries.append({text, flagsFromPrefix(text)});
    sortEntries();
    notify();
}

void NickList::removeAt(qsizetype index) {
    m_entries.removeAt(index);
    notify();
}

void NickList::setText(qsizetype index, const QByteArray& displayText) {
    m_entries[index].text = displayText;
    notify();
}

void NickList::setFlags(qsizetype index, NickFlags flags) {
    m_entries[index].flags = flags;
    notify();
}

void NickList::refresh() {
    for (NickEntry& entry : m_entries)
        entry.text = prefixFor(entry.flags) + withoutPrefix(entry.text);
    sortEntries();
    notify();
}

void NickList::clear() {
    if (m_entries.isEmpty())
        return;
    m_entries.clear();
    notify();
}

void NickList::beginUpdate() {
    ++m_updateDepth;
}

void NickList::endUpdate() {
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_dirty) {
        m_dirty = false;
        emit changed();
    }
}

NickFlags NickList::flagsFromPrefix(const QByteArray& displayText) {
    NickFlags flags;
    if (displayText.startsWith('+'))
        flags.voice = 1;
    else if (displayText.startsWith('%'))
        flags.halfOp = 1;
    else if (displayText.startsWith('@'))
        flags.op = 1;
    return flags;
}

QByteArray NickList::prefixFor(NickFlags flags) {
    if (flags.op)
        return "@";
    if (flags.halfOp)
        return "%";
    if (flags.voice)
        return "+";
    return {};
}

QByteArray NickList::withoutPrefix(const QByteArray& displayText) {
    qsizetype i = 0;
    while (i < displayText.size() && isPrefix(displayText.at(i)))
        ++i;
    return displayText.mid(i);
}

void NickList::insertSorted(NickEntry entry) {
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry, textLess);
    m_entries.insert(at, std::move(entry));
}

void NickList::sortEntries() {
    std::stable_sort(m_entries.begin(), m_entries.end(), textLess);
}

void NickList::notify() {
    if (m_updateDepth > 0)
        m_dirty = true;
    else
        emit changed();
}
