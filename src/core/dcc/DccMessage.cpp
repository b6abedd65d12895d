/*
 * Turns the words of DCC SEND, RESUME and ACCEPT texts into offers and replies, and builds the
 * question shown for an offer. Both parsers split the text with dccWords and read each number
 * through readInteger or readPort. They return nothing as soon as one word fails, so a caller gets
 * either a fully filled struct or none.
 */
#include "dcc/DccMessage.h"

#include "config/LanguageFormat.h"
#include "text/Text.h"

namespace {

// Blank-separated words, each trimmed, empty ones included: two blanks in a
// row make an empty word, which then fails the word count.
QList<QByteArray> dccWords(const QByteArray& text) {
    // Trimming comes first so a closing byte 1 is at the very end of the body; only one such byte
    // is removed.
    QByteArray body = Text::trimmed(text);
    if (body.endsWith('\x01'))
        body.chop(1);
    QList<QByteArray> words;
    for (const QByteArray& word : body.split(' '))
        words.append(Text::trimmed(word));
    return words;
}

std::optional<qint64> readInteger(const QByteArray& word) {
    bool ok = false;
    // toLongLong fails on empty or non-numeric text but accepts a sign, so "-5" reads as -5 and
    // each caller checks the range itself.
    const qint64 value = word.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<quint16> readPort(const QByteArray& word) {
    const std::optional<qint64> port = readInteger(word);
    if (!port || *port < 1 || *port > 65535)
        return std::nullopt;
    return quint16(*port);
}

} // namespace

QList<QByteArray> DccOffer::words() const {
    return {fileName, address, QByteArray::number(port), QByteArray::number(size), nick};
}

quint32 DccOffer::ipv4() const {
    // The stored word may be negative; the cast keeps its low 32 bits, so "-1" gives 0xFFFFFFFF
    // and an unsigned word gives itself.
    return quint32(address.toLongLong());
}

QList<QByteArray> DccReply::words() const {
    return {fileName, QByteArray::number(port), QByteArray::number(position), nick};
}

std::optional<DccOffer> DccMessage::parseSend(const QByteArray& text, const QByteArray& nick) {
    const QList<QByteArray> words = dccWords(text);
    // A file name with blanks makes more words; such offers are refused.
    if (words.size() != 4)
        return std::nullopt;
    const std::optional<qint64> address = readInteger(words.at(1));
    const std::optional<quint16> port = readPort(words.at(2));
    const std::optional<qint64> size = readInteger(words.at(3));
    // An address must fit in 32 bits and a size cannot be negative.
    if (!address || *address < 0 || *address > 0xFFFFFFFFLL || !port || !size || *size < 0 || words.at(0).isEmpty())
        return std::nullopt;
    DccOffer offer;
    offer.fileName = words.at(0);
    // Example: 3232235777 is above 2147483647 and is stored as "-1062731519", because 4294967296 -
    // 3232235777 = 1062731519; it has the same 32-bit pattern. Smaller addresses keep the offered
    // word unchanged.
    offer.address = *address > 2147483647LL ? "-" + QByteArray::number(4294967296LL - *address) : words.at(1);
    offer.port = *port;
    offer.size = *size;
    offer.nick = nick;
    return offer;
}

std::optional<DccReply> DccMessage::parseReply(const QByteArray& text, const QByteArray& nick) {
    const QList<QByteArray> words = dccWords(text);
    // A reply needs file, port and position; words after the third are ignored, whereas a SEND
    // must have exactly four.
    if (words.size() < 3)
        return std::nullopt;
    const std::optional<quint16> port = readPort(words.at(1));
    const std::optional<qint64> position = readInteger(words.at(2));
    if (!port || !position || *position < 0)
        return std::nullopt;
    DccReply reply;
    reply.fileName = words.at(0);
    reply.port = *port;
    reply.position = *position;
    reply.nick = nick;
    return reply;
}

QByteArray DccMessage::question(const QByteArray& format, const DccOffer& offer) {
    // The division truncates: a 1023-byte file is announced as 0 KB, and a 2047-byte one as 1 KB.
    return LanguageFormat::fill(format, {offer.nick, offer.fileName, QByteArray::number(offer.size / 1024)});
}
