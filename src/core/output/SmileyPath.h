#pragma once

#include "output/OutputLine.h"

// The place where smileys join the output. Until a smiley set exists none is
// installed and every line takes the text path.
class SmileyPath {
public:
    virtual ~SmileyPath() = default;
    virtual bool isLoaded() const = 0;
    // Finds the smiley codes in the line's plain text (formatting already
    // taken out) from `from` on and records a picture over each; the text
    // stays as it is.
    virtual void addPictures(OutputLine& rendered, qsizetype from = 0) const = 0;
};
