#pragma once

#include <QByteArray>

// The stored form of Pass and SocksPass: base64 grouping over a private order
// of the 64 symbols, "=" as padding. It hides a password from a casual glance
// at the file; it is no protection.
class PasswordCodec {
public:
    static const QByteArray& alphabet();
    static QByteArray encode(const QByteArray& password);
    // Never fails: a character outside the alphabet counts as the symbol of
    // value 0, and groups short of bits yield as many whole bytes as they hold.
    static QByteArray decode(const QByteArray& text);
};
