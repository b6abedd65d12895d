#include "SmileyReplacer.h"

#include "smileys/SmileySet.h"

bool SmileyReplacer::isLoaded() const {
    return !m_set.isEmpty();
}

void SmileyReplacer::addPictures(OutputLine& rendered, qsizetype from) const {
    while (const std::optional<SmileySet::Match> match = m_set.find(rendered.text, from)) {
        rendered.pictures.append({match->start, match->length, match->picture});
        from = match->start + match->length;
    }
}
