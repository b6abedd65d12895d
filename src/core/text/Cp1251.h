#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// The Windows-1251 code page, spoken by older peers, the settings file and
// the language files: conversion to and from Unicode and from and to the
// program's own UTF-8 text.
class Cp1251 {
public:
    static QString toUnicode(const QByteArray& text);
    static QChar toUnicode(char c);
    // Characters the code page lacks become a look-alike where one exists (a
    // Latin letter without its accent: é → e, ß → ss), else '?'.
    static QByteArray fromUnicode(const QString& text);
    // The look-alike of a character the code page lacks, or "?".
    static QByteArray lookAlike(char32_t codePoint);
    // 0 when the code page has no byte for it.
    static char fromUnicode(char32_t codePoint, bool* ok);

    // Windows-1251 bytes as UTF-8; every byte has a character.
    static QByteArray toUtf8(const QByteArray& text);
    // UTF-8 as Windows-1251, with look-alikes as fromUnicode() (or '?' alone
    // without `lookAlikes`, where a look-alike would be another name);
    // `lossless` tells whether every character had a byte of its own.
    static QByteArray fromUtf8(const QByteArray& text, bool* lossless = nullptr, bool lookAlikes = true);

    // Stored text in a Windows-1251 file: Windows-1251 when it holds every
    // character, else the UTF-8 behind a byte-order mark, so nothing is lost
    // and every other value stays as older readers expect it.
    static QByteArray toStored(const QByteArray& utf8);
    static QByteArray fromStored(const QByteArray& stored);
};
