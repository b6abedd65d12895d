/*
 * Records the main window captions that a language sets. It walks a fixed list of (section, key)
 * slots and stops at the first slot past that section's entry count. The captions live in one hash
 * across languages, so a later, shorter language overwrites only the slots it reaches.
 */
#include "config/LanguageCaptions.h"

namespace {
void addRange(QList<LanguageCaptions::Slot>& order, const char* section, int first, int last) {
    for (int key = first; key <= last; ++key)
        order.append({QByteArray(section), key});
}
} // namespace

QList<LanguageCaptions::Slot> LanguageCaptions::mainWindowOrder(bool connected) {
    QList<Slot> order;
    addRange(order, "Main", 1, 5);
    // Only the Connect key that matches the current connection state counts for the stop rule.
    // Main 51, 63 and 69..71 are not in the order.
    order.append({"Main", connected ? 7 : 6});
    addRange(order, "Main", 8, 50);
    addRange(order, "Main", 52, 62);
    addRange(order, "Main", 64, 68);
    addRange(order, "Main", 72, 79);
    addRange(order, "NamePopup", 1, 23);
    addRange(order, "ChannelPopup", 1, 5);
    addRange(order, "Hints", 1, 11);
    addRange(order, "Hints", 14, 24);
    order.append({"Hints", 27});
    addRange(order, "ListPopup", 1, 7);
    return order;
}

const QList<LanguageCaptions::Slot>& LanguageCaptions::optionsOrder() {
    static const QList<Slot> order = [] {
        QList<Slot> keys;
        for (int key = 1; key <= 115; ++key) {
            // Not captions: unused keys, the exit question and the two formats.
            if (key == 7 || key == 14 || key == 17 || key == 32 || key == 33 || key == 34)
                continue;
            keys.append({"Options", key});
        }
        return keys;
    }();
    return order;
}

int LanguageCaptions::reach(const LanguageTexts& texts, const QList<Slot>& order) {
    int reached = 0;
    for (const Slot& slot : order) {
        // A slot counts as reached while its key is within the section's entry count. For example,
        // with 4 Main entries, keys 1..4 are reached, the walk stops at Main 5, and the result is
        // 4.
        if (slot.second > texts.entryCount(slot.first))
            break;
        ++reached;
    }
    return reached;
}

void LanguageCaptions::apply(const LanguageTexts& texts, bool connected) {
    const QList<Slot> order = mainWindowOrder(connected);
    const int reached = reach(texts, order);
    for (int i = 0; i < reached; ++i)
        m_captions.insert(order[i], *texts.entry(order[i].first, order[i].second));
    // Both Connect captions go with the language: the item changes with the
    // connection after this.
    if (reached > 5) {
        for (const int key : {6, 7}) {
            if (const auto text = texts.entry("Main", key))
                m_captions.insert(Slot{"Main", key}, *text);
        }
    }
}

QByteArray LanguageCaptions::caption(const QByteArray& section, int key, const QByteArray& english) const {
    return m_captions.value(Slot{section, key}, english);
}
