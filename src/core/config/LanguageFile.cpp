#include "config/LanguageFile.h"

#include "config/IniFile.h"

#include <algorithm>

const QList<QByteArray>& LanguageFile::sections() {
    static const QList<QByteArray> names{"Main", "NamePopup", "ChannelPopup", "ListPopup", "Text",        "Hints",
                                         "Cmd",  "Options",   "Multiline",    "Colors",    "SendReceive", "Other"};
    return names;
}

bool LanguageFile::isRequired(const QByteArray& section) {
    return section != "ChannelPopup" && section != "ListPopup" && section != "SendReceive";
}

LanguageTexts LanguageFile::read(const QString& path) {
    LanguageTexts texts;
    IniFile ini(path);
    if (!ini.load())
        return texts;
    for (const QByteArray& section : sections()) {
        const int count = std::clamp(ini.readInteger(section, "Count", 0), 0, kMaxCount);
        QList<QByteArray> entries;
        entries.reserve(count);
        for (int key = 1; key <= count; ++key)
            entries.append(ini.readString(section, QByteArray::number(key), kMissing));
        texts.setSection(section, std::move(entries));
    }
    return texts;
}

bool LanguageFile::countsAsLoaded(const LanguageTexts& texts) {
    for (const QByteArray& section : sections()) {
        if (isRequired(section) && texts.entryCount(section) < 1)
            return false;
    }
    return true;
}
