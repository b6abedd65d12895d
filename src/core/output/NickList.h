#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

// A member's channel status; a flag is set when non-zero.
struct NickFlags {
    quint8 voice = 0;
    quint8 halfOp = 0;
    quint8 op = 0;

    friend bool operator==(const NickFlags&, const NickFlags&) = default;
};

struct NickEntry {
    QByteArray text; // prefix character (if any) followed by the nick
    NickFlags flags;
};

// The members of one channel, kept in ascending case-insensitive order of
// their display text (the prefix is part of the compared text, so "@" members
// gather ahead of letters). Equal texts keep their insertion order.
//
// Every mutation announces itself with one `changed()`; a batch of mutations
// inside beginUpdate()/endUpdate() announces itself once, so the view of a
// big channel is rebuilt once per names reply, not once per member.
class NickList : public QObject {
    Q_OBJECT
public:
    explicit NickList(QObject* parent = nullptr);

    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const NickEntry& at(qsizetype index) const { return m_entries.at(index); }
    const QList<NickEntry>& entries() const { return m_entries; }
    // The display text without its leading "@", "%" and "+" characters.
    QByteArray nickAt(qsizetype index) const;

    // The first entry whose text equals `nick`, or whose text without a
    // leading "@", "%" or "+" does; case-insensitive. -1 when none.
    qsizetype indexOfMember(const QByteArray& nick) const;
    // The first entry whose whole display text equals `text`, case-insensitive.
    qsizetype indexOfText(const QByteArray& text) const;

    // Stored as received; only the flag named by the first character is set.
    void add(const QByteArray& displayText);
    void addMany(const QList<QByteArray>& displayTexts);
    void removeAt(qsizetype index);
    // Replaces the display text (a nick change); call refresh() afterwards.
    void setText(qsizetype index, const QByteArray& displayText);
    void setFlags(qsizetype index, NickFlags flags);
    // Rewrites every prefix from the flags (op over half-op over voice) and
    // sorts again.
    void refresh();
    void clear();

    void beginUpdate();
    void endUpdate();

    static NickFlags flagsFromPrefix(const QByteArray& displayText);
    static QByteArray prefixFor(NickFlags flags);
    static QByteArray withoutPrefix(const QByteArray& displayText);

signals:
    void changed();

private:
    void insertSorted(NickEntry entry);
    void sortEntries();
    void notify();

    QList<NickEntry> m_entries;
    int m_updateDepth = 0;
    bool m_dirty = false;
};
