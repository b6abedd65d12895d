#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// The tags in front of a server line ("@time=...;batch=7 :nick!u@h PRIVMSG
// ..."): taken off before the line reaches the character-set conversion and
// the message cases, which never see them. Values are kept unescaped; keys
// the program does not know are kept too but read by nobody.
class MessageTags {
public:
    // Tag sections longer than this (the client-tag budget plus the
    // server's) are not read, but the line behind them still is.
    static constexpr qsizetype kMostTagBytes = 8191;
    // Beyond this many tags the rest of the section is skipped.
    static constexpr int kMostTags = 64;

    // Parses the tag section of `wireLine` (which begins with '@') into
    // `tags` and returns the line behind it, leading blanks removed. A line
    // that is nothing but tags gives an empty view.
    static QByteArrayView take(const QByteArray& wireLine, MessageTags& tags);
    // The value of the IRCv3 escaping ("\:" ";", "\s" blank, "\\", "\r", "\n").
    static QByteArray unescape(QByteArrayView value);
    // The escaped form of a value, for tags we send.
    static QByteArray escape(QByteArrayView value);

    void clear() { m_tags.clear(); }
    bool isEmpty() const { return m_tags.isEmpty(); }
    bool contains(QByteArrayView key) const { return find(key) != nullptr; }
    // Empty for a tag without a value and for a missing one.
    QByteArray value(QByteArrayView key) const;

    // The time of the line from `time` (ISO 8601 in UTC) or, from older
    // bouncers, `t` (ISO 8601 or seconds since the epoch); milliseconds since
    // the epoch.
    std::optional<qint64> serverTime() const;
    // "2011-10-19T16:40:51.620Z" as milliseconds since the epoch.
    static std::optional<qint64> parseIsoTime(QByteArrayView text);

private:
    struct Tag {
        QByteArray key;
        QByteArray value;
    };
    const Tag* find(QByteArrayView key) const;

    QList<Tag> m_tags;
};
