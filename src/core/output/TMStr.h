#pragma once

#include <QByteArray>

// One display line bound for a named window; a message may produce several.
struct TMStr {
    QByteArray window;
    QByteArray line;

    friend bool operator==(const TMStr&, const TMStr&) = default;
};
