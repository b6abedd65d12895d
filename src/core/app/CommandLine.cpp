#include "CommandLine.h"

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String(kVersionSwitch))
            line.m_version = true;
        else if (argument == QLatin1String(kNoPluginsSwitch))
            line.m_noPlugins = true;
        else
            line.m_rest.append(argument);
    }
    return line;
}

QByteArray CommandLine::versionLine() {
    return QByteArrayLiteral("quorvel " QUORVEL_VERSION "\n");
}
