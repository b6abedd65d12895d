#pragma once

#include <QString>

// "Run at system startup": a desktop entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart) that desktop
// sessions start at login.
class AutostartEntry {
public:
    // `configHome` empty: the user's configuration folder.
    explicit AutostartEntry(QString configHome = {});

    QString filePath() const;
    bool exists() const;
    // Writes the entry starting `executable`; false when it cannot be written
    // or the path holds a control character (no entry can start it safely).
    bool create(const QString& executable) const;
    // False when an existing entry cannot be removed.
    bool remove() const;

    // The Exec value for one program path: quoted as desktop entries want,
    // so a path with blanks or quotes starts that program and nothing else.
    static QString execValue(const QString& executable);

private:
    QString m_configHome;
};
