#pragma once

#include "output/TMStr.h"

#include <QByteArray>
#include <QList>

// What one handled line asks to be shown. With Multipage Mode on, a non-empty
// output list is printed instead of the single display line.
struct MessageResult {
    QByteArray windowName;
    QByteArray displayLine; // empty: nothing is shown
    QList<TMStr> outputList;
};
