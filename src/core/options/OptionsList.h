#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// One of the Options dialog's edited lists (servers, channels, ignore and
// highlight entries): kept sorted without regard to letter case, with the
// dialog's rules for what may be added and removed.
class OptionsList {
public:
    enum class Kind {
        Servers,  // host:port entries; the last one stays
        Channels, // "#" put in front when missing; the last one stays
        Plain,    // any non-empty text; may become empty
    };
    struct Item {
        QByteArray text;
        bool selected = false;
    };

    explicit OptionsList(Kind kind) : m_kind(kind) {}

    // Fills the list in sorted order; `selected` are positions in `items`,
    // `current` (−1 for none) becomes the item's new position.
    void fill(const QList<QByteArray>& items, const QList<int>& selected = {}, int current = -1);

    // The text as typed becomes an entry after the kind's rule; the index it
    // got, or −1 when the text is refused (nothing is added).
    int add(const QByteArray& typed);
    // Removes the item at `index`. Nothing happens (nullopt) for no valid
    // index, or for the last server or channel. Otherwise gives the index to
    // select now: the item that took the deleted one's place, or the last.
    std::optional<int> remove(int index);

    // What a typed text becomes as an entry; empty when it is refused.
    static QByteArray serverEntry(const QByteArray& typed);
    static QByteArray channelEntry(const QByteArray& typed);
    static QByteArray plainEntry(const QByteArray& typed);

    int count() const { return int(m_items.size()); }
    const Item& item(int index) const { return m_items.at(index); }
    QList<QByteArray> texts() const;
    // Positions of the selected items, ascending.
    QList<int> selectedPositions() const;
    void setSelected(int index, bool selected);
    // The single selection of a one-choice list: only `index` selected.
    void selectOnly(int index);
    int current() const { return m_current; }
    void setCurrent(int index) { m_current = index >= 0 && index < count() ? index : -1; }

private:
    int insertSorted(Item item);

    Kind m_kind;
    QList<Item> m_items;
    int m_current = -1;
};
