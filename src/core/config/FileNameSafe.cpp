/*
 * Copies a name and replaces each byte outside the kept set (digits, 65..252 and ! # $ % & ( ) -
 * .) with "_", so the length never changes; for example, a space or "/" becomes "_".
 */
#include "FileNameSafe.h"

bool isFileNameSafeByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= '0' && b <= '9')
        return true;
    if (b >= 65 && b <= 252)
        return true;
    switch (b) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '(':
    case ')':
    case '-':
    case '.':
        return true;
    default:
        return false;
    }
}

QByteArray FileNameSafe(const QByteArray& name) {
    QByteArray result = name;
    for (char& c : result) {
        if (!isFileNameSafeByte(c))
            c = '_';
    }
    return result;
}
