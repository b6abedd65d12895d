#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <array>
#include <bitset>
#include <optional>

// The smiley codes of a set and the size of each picture (the pictures
// themselves live with the window system layer). Codes are kept upper-cased
// in definition order; finding them in a line costs one table look-up per
// character that no code begins with.
class SmileySet {
public:
    // The largest picture accepted in either direction.
    static constexpr int kMaxPictureSide = 256;

    struct Entry {
        QByteArray code; // upper-cased; an empty one never matches
        int picture = 0;
    };
    struct Picture {
        int width = 0;
        int height = 0;
    };
    struct Match {
        qsizetype start = 0;
        qsizetype length = 0;
        int picture = 0;
        friend bool operator==(const Match&, const Match&) = default;
    };

    // A definition line: codes separated by ",", each trimmed. Adds one
    // picture of that size, shared by the line's codes; the picture's index.
    int addDefinition(const QByteArray& line, int width, int height);
    void clear();

    bool isEmpty() const { return m_pictures.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    int pictureCount() const { return int(m_pictures.size()); }
    const Picture& picture(int index) const { return m_pictures.at(index); }
    int maxWidth() const { return m_maxWidth; }
    int maxHeight() const { return m_maxHeight; }
    // The code the picker inserts for a picture: its line's first code.
    QByteArray firstCode(int picture) const;

    // The earliest code at or after `from`, without regard to letter case;
    // of codes starting at the same place the one defined first.
    std::optional<Match> find(QByteArrayView text, qsizetype from = 0) const;
    // Every code of the text from left to right, none overlapping: after a
    // code the search goes on behind it.
    QList<Match> findAll(QByteArrayView text) const;
    bool containsCode(QByteArrayView text) const { return find(text).has_value(); }

    // A definition file as lines of UTF-8 (a file that is not valid UTF-8 is
    // read as Windows-1251): cut at CR, LF or CR LF, empty lines kept
    // (in a folder set line i belongs to the i-th picture file).
    static QList<QByteArray> definitionLines(const QByteArray& text);

private:
    QList<Entry> m_entries;
    QList<Picture> m_pictures;
    // Entries by the first byte of their code (either letter case), in
    // definition order.
    std::array<QList<int>, 256> m_byFirst;
    // Which bytes can follow a first byte in some code, either letter case;
    // a one-byte code allows all. Most places of a line fail here already.
    std::array<std::bitset<256>, 256> m_pairs{};
    int m_maxWidth = 0;
    int m_maxHeight = 0;
};
