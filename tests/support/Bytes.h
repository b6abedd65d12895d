#pragma once

#include <QByteArray>
#include <initializer_list>

// Byte strings written as numbers, for text outside ASCII and protocol bytes.
inline QByteArray bytes(std::initializer_list<int> list) {
    QByteArray out;
    for (const int c : list)
        out.append(char(c));
    return out;
}
