#pragma once

#include <QByteArray>

// The one character rule for names that become files or folders (log files,
// the log and plug-in folders): digits, the bytes 65..252 and ! # $ % & ( ) - .
// are kept, every other byte becomes "_". "\" (92) is kept, so a name may lead
// into a sub-folder.
bool isFileNameSafeByte(char c);
QByteArray FileNameSafe(const QByteArray& name);
