#include "OptionsList.h"

#include "irc/HostPort.h"
#include "text/Text.h"

#include <algorithm>

void OptionsList::fill(const QList<QByteArray>& items, const QList<int>& selected, int current) {
    m_items.clear();
    m_current = -1;
    for (int i = 0; i < items.size(); ++i) {
        const int at = insertSorted({items.at(i), selected.contains(i)});
        // Later insertions before it move it down.
        if (i == current)
            m_current = at;
        else if (m_current >= at)
            ++m_current;
    }
}

int OptionsList::insertSorted(Item item) {
    // After its equals, so filling keeps the stored order among them.
    const auto at =
        std::upper_bound(m_items.begin(), m_items.end(), item.text, [](const QByteArray& text, const Item& other) {
            return Text::compareIgnoreCase(text, other.text) < 0;
        });
    const int index = int(at - m_items.begin());
    m_items.insert(index, std::move(item));
    return index;
}

QByteArray OptionsList::serverEntry(const QByteArray& typed) {
    // The connection's own rule, so what is listed can be connected to.
    return usableServerEntry(typed);
}

QByteArray OptionsList::channelEntry(const QByteArray& typed) {
    QByteArray entry = Text::withoutLeadingSpaces(typed);
    if (entry.isEmpty())
        return {};
    if (!entry.startsWith('#') && !entry.startsWith('&'))
        entry.prepend('#');
    return entry;
}

QByteArray OptionsList::plainEntry(const QByteArray& typed) {
    return Text::withoutLeadingSpaces(typed);
}

int OptionsList::add(const QByteArray& typed) {
    QByteArray entry;
    switch (m_kind) {
    case Kind::Servers:
        entry = serverEntry(typed);
        break;
    case Kind::Channels:
        entry = channelEntry(typed);
        break;
    case Kind::Plain:
        entry = plainEntry(typed);
        break;
    }
    if (entry.isEmpty())
        return -1;
    const int at = insertSorted({entry, false});
    if (m_current >= at)
        ++m_current;
    return at;
}

std::optional<int> OptionsList::remove(int index) {
    if (index < 0 || index >= count())
        return std::nullopt;
    if (m_kind != Kind::Plain && count() < 2)
        return std::nullopt;
    m_items.removeAt(index);
    if (m_items.isEmpty()) {
        m_current = -1;
        return -1;
    }
    const int next = std::min(index, count() - 1);
    m_current = next;
    return next;
}

QList<QByteArray> OptionsList::texts() const {
    QList<QByteArray> texts;
    texts.reserve(m_items.size());
    for (const Item& item : m_items)
        texts.append(item.text);
    return texts;
}

QList<int> OptionsList::selectedPositions() const {
    QList<int> positions;
    for (int i = 0; i < count(); ++i) {
        if (m_items.at(i).selected)
            positions.append(i);
    }
    return positions;
}

void OptionsList::setSelected(int index, bool selected) {
    if (index >= 0 && index < count())
        m_items[index].selected = selected;
}

void OptionsList::selectOnly(int index) {
    for (int i = 0; i < count(); ++i)
        m_items[i].selected = i == index;
    setCurrent(index);
}
