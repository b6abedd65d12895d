#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// A file offered to us: "DCC SEND file address port size" from `nick`.
struct DccOffer {
    QByteArray fileName;
    // The sender's IPv4 address as a decimal number; above 2^31 - 1 it is
    // written as the negative number with the same 32-bit pattern.
    QByteArray address;
    quint16 port = 0;
    qint64 size = 0;
    QByteArray nick;

    // file, address, port, size, nick: the words the receive side reads.
    QList<QByteArray> words() const;
    quint32 ipv4() const;
};

// "DCC RESUME file port position" (to a sender) or "DCC ACCEPT file port
// position" (to a receiver) from `nick`.
struct DccReply {
    QByteArray fileName;
    quint16 port = 0;
    qint64 position = 0;
    QByteArray nick;

    QList<QByteArray> words() const;
};

// Reads the CTCP texts of DCC messages. Everything here comes from a
// stranger: a word that is not the number it must be, a port outside
// 1..65535 or a wrong number of words gives nothing.
class DccMessage {
public:
    // `text` is the message after "\x01DCC SEND " (the closing byte 1 may
    // still be there).
    static std::optional<DccOffer> parseSend(const QByteArray& text, const QByteArray& nick);
    // After "\x01DCC RESUME " or "\x01DCC ACCEPT ".
    static std::optional<DccReply> parseReply(const QByteArray& text, const QByteArray& nick);

    // The offer question: each "%s" of `format` in turn gets the nick, the
    // file name and the size in KiB, in one pass, so a "%s" or "%1" inside a
    // nick or file name stays as it is.
    static QByteArray question(const QByteArray& format, const DccOffer& offer);
    static inline const QByteArray kQuestionFormat =
        "%s attempts to send you the file '%s' (%s KB). Would you accept this?";
};
