#pragma once

#include <QByteArray>
#include <QList>

// One stretch of an appended line that shares its look. Colours are 0xRRGGBB;
// a run without a background of its own shows the view's background.
struct OutputRun {
    qsizetype start = 0; // in characters of OutputLine::text
    qsizetype length = 0;
    quint32 colour = 0;
    int background = -1; // 0xRRGGBB, or -1 for none
    bool bold = false;   // in addition to the view's font style
    bool underline = false;

    friend bool operator==(const OutputRun&, const OutputRun&) = default;
};

// A smiley's picture drawn in the room of its code, which stays in the text
// (so selecting and copying give the code back).
struct OutputPicture {
    qsizetype start = 0; // in characters of OutputLine::text
    qsizetype length = 0;
    int picture = 0; // index in the smiley set

    friend bool operator==(const OutputPicture&, const OutputPicture&) = default;
};

// What a view appends as one new paragraph: the Windows-1251 text (one byte
// per character, so run positions are character positions after conversion)
// and its runs, which cover the text without gaps in order; the pictures in
// text order, none overlapping.
struct OutputLine {
    QByteArray text;
    QList<OutputRun> runs;
    QList<OutputPicture> pictures;

    friend bool operator==(const OutputLine&, const OutputLine&) = default;
};
