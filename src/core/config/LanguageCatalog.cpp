/*
 * Lists language files by caption across folders, picks the start language, and loads a chosen
 * file into LanguageTexts only when LanguageFile accepts it as loaded. Captions are compared in
 * upper case, so for a given name the file in the first folder wins.
 */
#include "config/LanguageCatalog.h"

#include "config/LanguageFile.h"
#include "text/Text.h"

#include <QDir>
#include <QFileInfo>

QString LanguageCatalog::captionFor(const QString& fileName) {
    if (!fileName.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
        return {};
    // For example, "rUSSIAN.Lng" gives the name "rUSSIAN" and then the caption "Russian". A file
    // named only ".lng" leaves an empty name and gets no caption.
    const QString name = fileName.chopped(4);
    if (name.isEmpty())
        return {};
    return name.left(1).toUpper() + name.mid(1).toLower();
}

void LanguageCatalog::discover(const QStringList& folders) {
    m_items.clear();
    m_checked = -1;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfoList files =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files) {
            const QString caption = captionFor(file.fileName());
            if (caption.isEmpty() || indexOf(caption.toUpper()) >= 0)
                continue;
            m_items.append(Item{caption, file.absoluteFilePath()});
        }
    }
}

int LanguageCatalog::indexOf(const QString& upperCaption) const {
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].caption.toUpper() == upperCaption)
            return int(i);
    }
    return -1;
}

int LanguageCatalog::startChoice(const QByteArray& language, bool russianSystem) const {
    // The settings value is compared in upper case, so "english" and "ENGLISH" both find
    // "English".
    const int named = indexOf(Text::toUnicode(language).toUpper());
    if (named >= 0)
        return named;
    if (russianSystem) {
        const int russian = indexOf(QStringLiteral("RUSSIAN"));
        if (russian >= 0)
            return russian;
    }
    return indexOf(QStringLiteral("ENGLISH"));
}

bool LanguageCatalog::select(int index, LanguageTexts& texts) {
    if (index < 0 || index >= m_items.size())
        return false;
    // A file that does not count as loaded changes nothing at all: the texts
    // in use stay whole instead of a mix of two languages.
    LanguageTexts read = LanguageFile::read(m_items[index].path);
    if (!LanguageFile::countsAsLoaded(read))
        return false;
    texts = std::move(read);
    m_checked = index;
    return true;
}

QByteArray LanguageCatalog::checkedCaption() const {
    // Only select sets m_checked, and only after a successful read. Each discover resets it, so
    // when it is not -1 it indexes the current m_items.
    return m_checked < 0 ? QByteArray() : Text::fromUnicode(m_items[m_checked].caption);
}
