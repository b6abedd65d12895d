#pragma once

#include "output/OutputLine.h"

#include <QByteArray>

// The place where smileys join the output. Until a smiley set exists none is
// installed and every line takes the text path.
class SmileyPath {
public:
    virtual ~SmileyPath() = default;
    virtual bool isLoaded() const = 0;
    // The line with every smiley code replaced by one blank, so that each
    // picture counts as one character for the formatting codes.
    virtual QByteArray blankOutCodes(const QByteArray& line) const = 0;
    // Puts the pictures of the smiley codes of `line` into `rendered`.
    virtual void addPictures(const QByteArray& line, OutputLine& rendered) const = 0;
};
