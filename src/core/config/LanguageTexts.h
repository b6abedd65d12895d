#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <optional>

// The texts of a language file, by section. Entry k of a section replaces a
// built-in text only when the section holds at least k entries, so a short
// or old language file falls back to English text by text. Empty until a
// language file is loaded.
class LanguageTexts {
public:
    // Entries 1..n of `section`, in key order.
    void setSection(const QByteArray& section, QList<QByteArray> entries);
    void clear() { m_sections.clear(); }

    int entryCount(const QByteArray& section) const;
    // All entries of a section, key 1 first.
    QList<QByteArray> section(const QByteArray& section) const { return m_sections.value(section); }
    // Entry `key` (counting from 1) when the section is long enough.
    std::optional<QByteArray> entry(const QByteArray& section, int key) const;
    // Entry `key` of the section, or `builtIn`.
    QByteArray text(const QByteArray& section, int key, const QByteArray& builtIn) const;

private:
    QHash<QByteArray, QList<QByteArray>> m_sections;
};
