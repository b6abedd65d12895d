#pragma once

#include <QString>
#include <QStringList>

// Every file and folder below `folder` (hidden ones too), as sorted paths
// relative to it; folders end in "/".
QStringList listTree(const QString& folder);
