#include "config/LanguageTexts.h"

void LanguageTexts::setSection(const QByteArray& section, QList<QByteArray> entries) {
    m_sections.insert(section, std::move(entries));
}

int LanguageTexts::entryCount(const QByteArray& section) const {
    const auto it = m_sections.constFind(section);
    return it == m_sections.cend() ? 0 : int(it->size());
}

std::optional<QByteArray> LanguageTexts::entry(const QByteArray& section, int key) const {
    const auto it = m_sections.constFind(section);
    if (it == m_sections.cend() || key < 1 || key > it->size())
        return std::nullopt;
    return it->at(key - 1);
}

QByteArray LanguageTexts::text(const QByteArray& section, int key, const QByteArray& builtIn) const {
    return entry(section, key).value_or(builtIn);
}
