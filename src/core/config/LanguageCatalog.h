#pragma once

#include "config/LanguageTexts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The language files found at start: one item per "*.lng" file, captioned
// with its name, first letter in upper case and the rest in lower case.
class LanguageCatalog {
public:
    struct Item {
        QString caption;
        QString path;
    };

    // "RUSSIAN.LNG" and "russian.lng" both give "Russian"; ".lng" gives none.
    static QString captionFor(const QString& fileName);

    // Lists the language files of `folders` by name; a caption found in an
    // earlier folder is not listed again.
    void discover(const QStringList& folders);
    const QList<Item>& items() const { return m_items; }

    // The item the start selects: the one named by `language` (any letter
    // case), else "Russian" on a Russian system, else "English"; -1 for none.
    int startChoice(const QByteArray& language, bool russianSystem) const;

    // Reads item `index`. When it counts as loaded, `texts` takes its texts
    // and the item becomes the checked one; otherwise nothing changes.
    bool select(int index, LanguageTexts& texts);
    // -1 while no item is checked.
    int checked() const { return m_checked; }
    // The checked item's caption as the settings store it; empty for none.
    QByteArray checkedCaption() const;

private:
    int indexOf(const QString& upperCaption) const;

    QList<Item> m_items;
    int m_checked = -1;
};
