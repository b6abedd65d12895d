#pragma once

#include <QString>
#include <QStringList>

// Every server a fixture runs is started through setpriv, for two reasons.
// It asks the kernel to kill the server when the test process dies, even by
// a crash, so no server outlives a failed test. And, when the test runs as
// root (as CI does), it can run the server as nobody: some refuse root, or
// accept it only after a warning and a long sleep.

bool runningAsRoot();
// What LocalProgram runs: setpriv.
QString daemonLauncher();
// setpriv's arguments for running `program` (by its full path, which setpriv
// does not look for in the sbin folders) with `arguments`; with `asNobody`
// as nobody when we are root, else as ourselves.
QStringList daemonArguments(const QString& program, const QStringList& arguments, bool asNobody);
// Makes a folder and everything in it nobody's when we are root, so a server
// run as nobody can write its files there.
bool handOverFolder(const QString& path);
// Why a server cannot be started, when its program is missing; else empty.
QString missingProgram(const QString& program, const QString& package);
