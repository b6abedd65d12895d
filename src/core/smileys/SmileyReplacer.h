#pragma once

#include "output/SmileyPath.h"

class SmileySet;

// Smileys in the output: the set's codes found in each chat line's plain
// text, a picture recorded over each.
class SmileyReplacer : public SmileyPath {
public:
    explicit SmileyReplacer(const SmileySet& set) : m_set(set) {}

    bool isLoaded() const override;
    void addPictures(OutputLine& rendered, qsizetype from = 0) const override;

private:
    const SmileySet& m_set;
};
