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

// What a view appends as one new paragraph: the Windows-1251 text (one byte
// per character, so run positions are character positions after conversion)
// and its runs, which cover the text without gaps in order.
struct OutputLine {
    QByteArray text;
    QList<OutputRun> runs;

    friend bool operator==(const OutputLine&, const OutputLine&) = default;
};
