#pragma once

#include "config/LanguageTexts.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <utility>

// The captions of the main window as the languages chosen so far left them.
// A language sets captions in a fixed order and stops at the first one its
// file is too short for; a caption it did not reach keeps what an earlier
// language gave it, or its English text.
class LanguageCaptions {
public:
    using Slot = std::pair<QByteArray, int>; // section, key

    // The order in which a language sets the window's captions. Main key 6 or
    // 7 (the Connect item) is the one the connection state shows.
    static QList<Slot> mainWindowOrder(bool connected);
    // The order of the Options dialog's captions.
    static const QList<Slot>& optionsOrder();
    // How many slots of `order` the texts reach under the stop rule.
    static int reach(const LanguageTexts& texts, const QList<Slot>& order);

    // Takes the captions of a newly loaded language.
    void apply(const LanguageTexts& texts, bool connected);
    QByteArray caption(const QByteArray& section, int key, const QByteArray& english) const;
    bool isSet(const QByteArray& section, int key) const { return m_captions.contains(Slot{section, key}); }

private:
    QHash<Slot, QByteArray> m_captions;
};
