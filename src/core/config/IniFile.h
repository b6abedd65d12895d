#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <list>
#include <utility>

// An INI file with the behaviour of the Windows private-profile functions:
// section and key names match without regard to case (letters only),
// writing a key replaces its value in place or adds it at the end of its
// section (the section is appended to the file when missing), and every other
// line — comments, unknown keys, unknown sections — is kept as it stands.
// The file is Windows-1251, as other programs and older copies read it; names
// and values pass the calls as the program's UTF-8 (text()/setText() are the
// file's own bytes). A value with a character the code page lacks is stored
// as UTF-8 behind a byte-order mark, so it comes back whole.
//
// The whole file is held in memory; load() reads it, the read and write calls
// work on the memory copy, and save() writes it back in one piece.
class IniFile {
public:
    // A value is read as at most this many characters.
    static constexpr qsizetype MaxValueLength = 2047;
    // A settings file is a few kilobytes. Anything far larger is damaged or no
    // settings file at all, and holding it line by line would cost memory and
    // start-up time without bound; it counts as unreadable.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    IniFile() = default;
    explicit IniFile(const QString& path);
    // A copy gets an index of its own lines.
    IniFile(const IniFile& other);
    IniFile& operator=(const IniFile& other);
    IniFile(IniFile&&) noexcept = default;
    IniFile& operator=(IniFile&&) noexcept = default;

    QString path() const { return m_path; }

    // A missing file is an empty one. False when an existing file cannot be
    // read, is no regular file or is larger than MaxFileSize; the memory copy
    // is then empty, and callers leave such a file alone rather than replace it.
    bool load();
    // Writes to a temporary file in the same folder and renames it over the
    // old one, so the old file stays whole when anything fails. The file gets
    // mode 0600 (it holds passwords). A read-only file is not replaced.
    bool save() const;

    // The file's text as save() would write it. CR LF line ends unless the
    // loaded text used LF.
    QByteArray text() const;
    void setText(const QByteArray& text);

    bool hasSection(const QByteArray& section) const;
    bool hasKey(const QByteArray& section, const QByteArray& key) const;
    // The key names of every section of that name, in file order.
    QList<QByteArray> keys(const QByteArray& section) const;
    // The keys of every section of that name with their values (read as
    // readString reads them), in file order, in one pass over the file.
    QList<std::pair<QByteArray, QByteArray>> entries(const QByteArray& section) const;

    QByteArray readString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& defaultValue = QByteArray()) const;
    // Decimal; "0x"/"0X" (with digits after it) and "$" hexadecimal. Anything
    // that is not such an integer gives the default.
    int readInteger(const QByteArray& section, const QByteArray& key, int defaultValue) const;
    // An integer: 0 is false, any other value true.
    bool readBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const;
    // Hexadecimal pairs, either case; half the text length, rounded down.
    QByteArray readBinary(const QByteArray& section, const QByteArray& key) const;

    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void writeInteger(const QByteArray& section, const QByteArray& key, int value);
    void writeBool(const QByteArray& section, const QByteArray& key, bool value);
    // Two upper-case hexadecimal digits per byte.
    void writeBinary(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    // Removes every line of a key for which `remove` holds, in every section
    // of that name. Returns how many lines went.
    int removeKeys(const QByteArray& section, const std::function<bool(const QByteArray& key)>& remove);

    // The integer rule on its own, for values that come from elsewhere.
    static bool parseInteger(const QByteArray& text, int* value);

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        QByteArray raw;
        LineKind kind = LineKind::Other;
        QByteArray name;  // section or key name, trimmed
        QByteArray value; // key value, trimmed
    };

    using Lines = std::list<Line>;
    // Section and key names folded to upper case.
    using KeyId = std::pair<QByteArray, QByteArray>;

    static Line parseLine(const QByteArray& raw);
    static QByteArray fold(const QByteArray& name);
    // Every read and write goes through the index, so that loading and saving
    // stay proportional to the number of keys however many entries a file
    // holds; a walk over the file per key would make a long list quadratic.
    void rebuildIndex();
    const Line* findKey(const QByteArray& section, const QByteArray& key) const;

    QString m_path;
    Lines m_lines;
    bool m_lfOnly = false;
    // The first key line of each (section, key) in file order, as a reader
    // meets it across every section of that name.
    QHash<KeyId, Lines::iterator> m_keys;
    // Where a new key of a section goes: after the last key of the first
    // section of that name, or after its header while it holds none.
    QHash<QByteArray, Lines::iterator> m_sectionEnds;
};
