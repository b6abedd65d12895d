#pragma once

#include <QByteArray>
#include <QStringList>

// The switches of the command line, taken out of it so that what is left
// keeps its meaning: the first word names a settings file, each further one
// starts one more copy.
class CommandLine {
public:
    // `arguments` without the program name; a switch counts wherever it is.
    static CommandLine parse(const QStringList& arguments);

    // --version: print versionLine() and end before anything else starts.
    bool version() const { return m_version; }
    // --no-plugins: this run loads no plug-in; the copies it starts neither.
    bool noPlugins() const { return m_noPlugins; }
    // The arguments with the switches taken out.
    const QStringList& rest() const { return m_rest; }

    // "quorvel <version>" and a line break.
    static QByteArray versionLine();

    static constexpr const char* kNoPluginsSwitch = "--no-plugins";
    static constexpr const char* kVersionSwitch = "--version";

private:
    bool m_version = false;
    bool m_noPlugins = false;
    QStringList m_rest;
};
