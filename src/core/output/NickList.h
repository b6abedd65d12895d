#pragma once

#include "output/NickPrefixes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

// A member's channel statuses, one bit per status of the server's prefix
// table (bit 0 the highest). Several may be set; the highest one is shown.
struct NickFlags {
    quint8 bits = 0;

    bool has(int rank) const { return rank >= 0 && (bits & (1u << rank)) != 0; }
    void set(int rank, bool on) {
        if (rank < 0 || rank >= NickPrefixes::kMaxStatuses)
            return;
        bits = on ? quint8(bits | (1u << rank)) : quint8(bits & ~(1u << rank));
    }
    // -1 when none.
    int highest() const;

    friend bool operator==(const NickFlags&, const NickFlags&) = default;
};

struct NickEntry {
    QByteArray text; // the character of the highest status (if any) followed by the nick
    NickFlags flags;
    bool away = false; // shown greyed
};
// Joins and parts in a channel of thousands shift the rows behind them: as a
// relocatable type that is one memmove, not a move per row.
Q_DECLARE_TYPEINFO(NickEntry, Q_RELOCATABLE_TYPE);

// The members of one channel, kept by rank (the status they show, in the
// order of the server's PREFIX, highest first: ~ & @ % +), then those without
// a status, each group in case-insensitive order of the nick. Equal texts
// keep their insertion order.
//
// Members are also indexed by their upper-case nick, so a lookup, a join, a
// part or a nick change in a channel of thousands costs a hash probe and a
// binary search, and each announces only the row it touched. Batches
// (beginUpdate()/endUpdate(), addMany(), refresh(), clear()) announce one
// reset instead of their rows.
class NickList : public QObject {
    Q_OBJECT
public:
    // `prefixes` must outlive the list; null means the classic "@%+".
    explicit NickList(const NickPrefixes* prefixes = nullptr, QObject* parent = nullptr);

    const NickPrefixes& prefixes() const { return *m_prefixes; }

    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const NickEntry& at(qsizetype index) const { return m_entries.at(index); }
    const QList<NickEntry>& entries() const { return m_entries; }
    // The display text without its status characters.
    QByteArray nickAt(qsizetype index) const;

    // The first entry (in list order) whose nick equals `nick`, which may
    // itself carry status characters; case-insensitive. -1 when none.
    qsizetype indexOfMember(const QByteArray& nick) const;
    bool containsMember(const QByteArray& nick) const { return indexOfMember(nick) >= 0; }
    // The first entry whose whole display text equals `text`, case-insensitive.
    qsizetype indexOfText(const QByteArray& text) const;

    // Every leading status character sets its flag; the entry shows the
    // highest of them ("@+bob" is kept as "@bob" with op and voice).
    void add(const QByteArray& displayText);
    void addMany(const QList<QByteArray>& displayTexts);
    void removeAt(qsizetype index);
    // Removes the first entry of the member; false when there is none.
    bool removeMember(const QByteArray& nick);
    // The first entry of `oldNick` becomes `newNick`, keeping its statuses.
    bool renameMember(const QByteArray& oldNick, const QByteArray& newNick);
    // Sets or clears one status (by rank) of the first entry of the member.
    bool setMemberStatus(const QByteArray& nick, int rank, bool on);
    // Marks the first entry of the member away or back; false when there is
    // none or nothing changed.
    bool setMemberAway(const QByteArray& nick, bool away);
    // Replaces an entry's flags; its status character and place follow.
    void setFlags(qsizetype index, NickFlags flags);
    // Rewrites every status character from the flags and sorts again.
    void refresh();
    void clear();

    void beginUpdate();
    void endUpdate();

    NickFlags flagsFromPrefix(const QByteArray& displayText) const;
    QByteArray prefixFor(NickFlags flags) const;
    QByteArray withoutPrefix(const QByteArray& displayText) const;
    // With the classic statuses, for callers that hold no list.
    static QByteArray stripClassicPrefix(const QByteArray& displayText);

signals:
    // After every change: one per row, or one for a batch.
    void changed();
    void rowInserted(int row);
    void rowRemoved(int row);
    // The entry at `from` now shows a new text and stands at `to`.
    void rowMoved(int from, int to);
    // Anything may have changed; read the whole list again.
    void reset();

private:
    bool lessThan(const QByteArray& a, const QByteArray& b) const;
    // The rank of the status a display text shows; kMaxStatuses for none.
    int statusRank(const QByteArray& text) const;
    qsizetype lowerBound(const QByteArray& text) const;
    qsizetype insertSorted(NickEntry entry);
    void sortEntries();
    void rebuildIndex();
    void indexAdd(const QByteArray& text);
    void indexRemove(const QByteArray& text);
    QByteArray memberKey(const QByteArray& text) const;
    NickEntry makeEntry(const QByteArray& displayText) const;
    void replaceEntry(qsizetype index, NickEntry entry);
    void announceRow(void (NickList::*signal)(int), qsizetype row);
    void announceMove(qsizetype from, qsizetype to);
    void announceReset();

    const NickPrefixes* m_prefixes;
    QList<NickEntry> m_entries;
    // Upper-case nick → how many entries hold it.
    QHash<QByteArray, int> m_members;
    int m_updateDepth = 0;
    bool m_dirty = false;
};
