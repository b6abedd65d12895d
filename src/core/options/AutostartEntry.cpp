#include "AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

AutostartEntry::AutostartEntry(QString configHome) : m_configHome(std::move(configHome)) {
    if (m_configHome.isEmpty())
        m_configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString AutostartEntry::filePath() const {
    return m_configHome + QStringLiteral("/autostart/quorvel.desktop");
}

bool AutostartEntry::exists() const {
    return QFile::exists(filePath());
}

QString AutostartEntry::execValue(const QString& executable) {
    // Inside double quotes a backslash, quote, backquote and dollar are
    // escaped; the value as a whole then escapes its backslashes once more.
    QString quoted;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    // A literal percent sign is a field code otherwise.
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

bool AutostartEntry::create(const QString& executable) const {
    // A line break would end the Exec line and start keys of its own.
    for (const QChar c : executable) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    if (!QDir().mkpath(m_configHome + QStringLiteral("/autostart")))
        return false;
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Quorvel\nComment=IRC client\n"
                                        "Icon=quorvel\nExec=") +
                         execValue(executable) + QStringLiteral("\nTerminal=false\n");
    file.write(text.toUtf8());
    return file.commit();
}

bool AutostartEntry::remove() const {
    return !exists() || QFile::remove(filePath());
}
