#include "IniFile.h"

#include "text/Cp1251.h"
#include "text/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// At most `limit` characters of a stored value (a Windows-1251 byte is one;
// a value kept as UTF-8 is cut between characters).
QByteArray valueFromFile(const QByteArray& stored, qsizetype limit) {
    const QByteArray value = Cp1251::fromStored(stored);
    return value.left(Text::byteOffset(value, limit));
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

QByteArray trimSpaces(const QByteArray& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {}

IniFile::IniFile(const IniFile& other) : m_path(other.m_path), m_lines(other.m_lines), m_lfOnly(other.m_lfOnly) {
    rebuildIndex();
}

IniFile& IniFile::operator=(const IniFile& other) {
    if (this != &other) {
        m_path = other.m_path;
        m_lines = other.m_lines;
        m_lfOnly = other.m_lfOnly;
        rebuildIndex();
    }
    return *this;
}

QByteArray IniFile::fold(const QByteArray& name) {
    // Letters only, as the Windows profile functions fold them; the names
    // here are the file's own Windows-1251 bytes.
    if (!Text::isAscii(name))
        return Cp1251::fromUnicode(Cp1251::toUnicode(name).toUpper());
    QByteArray out(name);
    for (char& c : out)
        c = Text::toUpper(c);
    return out;
}

void IniFile::rebuildIndex() {
    m_keys.clear();
    m_sectionEnds.clear();
    bool inSection = false;
    bool firstOfName = false;
    QByteArray section;
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        if (it->kind == LineKind::Section) {
            inSection = true;
            section = fold(it->name);
            firstOfName = !m_sectionEnds.contains(section);
            if (firstOfName)
                m_sectionEnds.insert(section, it);
        } else if (inSection && it->kind == LineKind::Key) {
            const KeyId id{section, fold(it->name)};
            if (!m_keys.contains(id))
                m_keys.insert(id, it);
            if (firstOfName)
                m_sectionEnds.insert(section, it);
        }
    }
}

bool IniFile::load() {
    m_lines.clear();
    m_keys.clear();
    m_sectionEnds.clear();
    m_lfOnly = false;
    QFile file(m_path);
    if (!file.exists())
        return true;
    // A folder, a pipe or a device is no settings file; a pipe would also
    // block the start for good.
    if (!QFileInfo(m_path).isFile())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than allowed tells a file that is too large, without
    // trusting the size it reports.
    const QByteArray content = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || content.size() > MaxFileSize)
        return false;
    setText(content);
    return true;
}

void IniFile::setText(const QByteArray& content) {
    m_lines.clear();
    m_keys.clear();
    m_sectionEnds.clear();
    // The first line end decides the style the file keeps when written.
    const qsizetype firstLf = content.indexOf('\n');
    m_lfOnly = firstLf >= 0 && (firstLf == 0 || content.at(firstLf - 1) != '\r');
    if (content.isEmpty())
        return;
    QList<QByteArray> rawLines = content.split('\n');
    // A final line end leaves an empty piece that is no line of the file.
    if (content.endsWith('\n'))
        rawLines.removeLast();
    for (QByteArray& raw : rawLines) {
        // Every CR before the line end goes: one kept would come back as a
        // line end of its own once the file is written with LF ends.
        while (raw.endsWith('\r'))
            raw.chop(1);
        m_lines.push_back(parseLine(raw));
    }
    rebuildIndex();
}

QByteArray IniFile::text() const {
    const QByteArray eol = m_lfOnly ? QByteArray("\n") : QByteArray("\r\n");
    QByteArray out;
    for (const Line& line : m_lines) {
        out += line.raw;
        out += eol;
    }
    return out;
}

bool IniFile::save() const {
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set on the temporary file, so the renamed file never exists with a
    // wider mode than this, whatever mode an older file had.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray content = text();
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

IniFile::Line IniFile::parseLine(const QByteArray& raw) {
    Line line;
    line.raw = raw;
    const QByteArray trimmed = trimSpaces(raw);
    if (trimmed.startsWith('[')) {
        line.kind = LineKind::Section;
        const qsizetype close = trimmed.indexOf(']');
        line.name = trimSpaces(close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1));
        return line;
    }
    if (trimmed.startsWith(';'))
        return line;
    const qsizetype eq = trimmed.indexOf('=');
    if (eq <= 0)
        return line;
    line.kind = LineKind::Key;
    line.name = trimSpaces(trimmed.left(eq));
    line.value = trimSpaces(trimmed.mid(eq + 1));
    return line;
}

const IniFile::Line* IniFile::findKey(const QByteArray& section, const QByteArray& key) const {
    const auto found = m_keys.constFind(KeyId{fold(Cp1251::fromUtf8(section)), fold(Cp1251::fromUtf8(key))});
    return found == m_keys.constEnd() ? nullptr : &*found.value();
}

bool IniFile::hasSection(const QByteArray& section) const {
    return m_sectionEnds.contains(fold(Cp1251::fromUtf8(section)));
}

QList<QByteArray> IniFile::keys(const QByteArray& section) const {
    QList<QByteArray> names;
    const QByteArray wanted = fold(Cp1251::fromUtf8(section));
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (line.kind == LineKind::Section)
            inSection = fold(line.name) == wanted;
        else if (inSection && line.kind == LineKind::Key)
            names.append(Cp1251::toUtf8(line.name));
    }
    return names;
}

QList<std::pair<QByteArray, QByteArray>> IniFile::entries(const QByteArray& section) const {
    QList<std::pair<QByteArray, QByteArray>> found;
    const QByteArray wanted = fold(Cp1251::fromUtf8(section));
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (line.kind == LineKind::Section)
            inSection = fold(line.name) == wanted;
        else if (inSection && line.kind == LineKind::Key)
            found.append({Cp1251::toUtf8(line.name), valueFromFile(line.value, MaxValueLength)});
    }
    return found;
}

bool IniFile::hasKey(const QByteArray& section, const QByteArray& key) const {
    return findKey(section, key) != nullptr;
}

QByteArray IniFile::readString(const QByteArray& section, const QByteArray& key, const QByteArray& defaultValue) const {
    const Line* line = findKey(section, key);
    if (!line)
        return defaultValue.left(Text::cutAt(defaultValue, MaxValueLength));
    return valueFromFile(line->value, MaxValueLength);
}

bool IniFile::parseInteger(const QByteArray& text, int* value) {
    if (text.isEmpty())
        return false;
    QByteArray digits;
    bool hex = false;
    if (text.size() > 2 && text.at(0) == '0' && (text.at(1) == 'x' || text.at(1) == 'X')) {
        digits = text.mid(2);
        hex = true;
    } else if (text.at(0) == '$') {
        digits = text.mid(1);
        hex = true;
    }
    if (hex) {
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        quint32 result = 0;
        for (char c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return false;
            result = (result << 4) | quint32(d);
        }
        // Eight digits cover the full 32 bits; the top ones read as negative.
        *value = static_cast<int>(result);
        return true;
    }
    qsizetype pos = 0;
    bool negative = false;
    if (text.at(0) == '+' || text.at(0) == '-') {
        negative = text.at(0) == '-';
        pos = 1;
    }
    if (pos >= text.size())
        return false;
    qint64 result = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text.at(pos);
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
        if (result > qint64(2147483648LL))
            return false;
    }
    if (negative)
        result = -result;
    if (result > 2147483647LL)
        return false;
    *value = static_cast<int>(result);
    return true;
}

int IniFile::readInteger(const QByteArray& section, const QByteArray& key, int defaultValue) const {
    int value = 0;
    return parseInteger(readString(section, key), &value) ? value : defaultValue;
}

bool IniFile::readBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QByteArray IniFile::readBinary(const QByteArray& section, const QByteArray& key) const {
    const QByteArray text = readString(section, key);
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text.at(i));
        const int low = hexDigit(text.at(i + 1));
        // The bytes end at the first pair that is not hexadecimal.
        if (high < 0 || low < 0)
            break;
        bytes.append(char(high * 16 + low));
    }
    return bytes;
}

void IniFile::writeString(const QByteArray& utf8Section, const QByteArray& utf8Key, const QByteArray& rawValue) {
    const QByteArray section = Cp1251::fromUtf8(utf8Section);
    const QByteArray key = Cp1251::fromUtf8(utf8Key);
    // A line break inside a value would start a new line of the file and could
    // plant keys or sections of its own; it is stored as a blank instead.
    // A value Windows-1251 cannot hold (an emoji, a Greek nick) is stored as
    // UTF-8 behind the byte-order mark, so nothing is lost.
    QByteArray value = Cp1251::toStored(rawValue);
    value.replace('\r', ' ').replace('\n', ' ');
    const auto found = m_keys.find(KeyId{fold(section), fold(key)});
    if (found != m_keys.end()) {
        Line& line = *found.value();
        line.raw = line.name + '=' + value;
        line.value = trimSpaces(value);
        return;
    }
    const Line newLine = parseLine(key + '=' + value);
    auto end = m_sectionEnds.find(fold(section));
    if (end == m_sectionEnds.end()) {
        if (!m_lines.empty() && !trimSpaces(m_lines.back().raw).isEmpty())
            m_lines.push_back(parseLine(QByteArray()));
        m_lines.push_back(parseLine('[' + section + ']'));
        end = m_sectionEnds.insert(fold(section), std::prev(m_lines.end()));
    }
    const auto inserted = m_lines.insert(std::next(end.value()), newLine);
    if (newLine.kind != LineKind::Key)
        return;
    end.value() = inserted;
    const KeyId id{fold(section), fold(newLine.name)};
    if (!m_keys.contains(id))
        m_keys.insert(id, inserted);
}

int IniFile::removeKeys(const QByteArray& section, const std::function<bool(const QByteArray& key)>& remove) {
    const QByteArray wanted = fold(Cp1251::fromUtf8(section));
    int removed = 0;
    bool inSection = false;
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (it->kind == LineKind::Section)
            inSection = fold(it->name) == wanted;
        if (inSection && it->kind == LineKind::Key && remove(Cp1251::toUtf8(it->name))) {
            it = m_lines.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    if (removed > 0)
        rebuildIndex();
    return removed;
}

void IniFile::writeInteger(const QByteArray& section, const QByteArray& key, int value) {
    writeString(section, key, QByteArray::number(value));
}

void IniFile::writeBool(const QByteArray& section, const QByteArray& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::writeBinary(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    writeString(section, key, value.toHex().toUpper());
}
