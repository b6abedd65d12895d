#pragma once

#include <QByteArray>
#include <functional>

// Values of the Encoding setting: the character set spoken on the wire.
// Everything inside the program is Windows-1251.
enum class WireEncoding : int {
    Plain = 0,
    Cp866 = 1,
    Koi8R = 2,
    MacCyrillic = 3,
    Iso8859_5 = 4,
    Utf8 = 5,
};

// Numbers understood by ConvertCharset.
enum CharsetConversion : int {
    Cp866ToCp1251 = 1,
    Koi8RToCp1251 = 2,
    MacCyrillicToCp1251 = 3,
    Iso8859_5ToCp1251 = 4,
    Cp1251ToCp866 = 5,
    Cp1251ToKoi8R = 6,
    Cp1251ToMacCyrillic = 7,
    Cp1251ToIso8859_5 = 8,
    Utf8ToCp1251 = 128,
    Cp1251ToUtf8 = 129,
};

// Converts text by one of the conversion numbers above. Never fails: an
// unknown number returns the text unchanged. The table conversions keep the
// length; only the 64 basic Russian letters move between the code pages (and,
// towards CP866, the punctuation of 0x80..0xBF gets a CP866 stand-in).
// UTF-8 decoding turns characters Windows-1251 lacks into '?', and returns
// text that is not valid UTF-8 as received, so Windows-1251 senders still
// read correctly.
QByteArray ConvertCharset(const QByteArray& text, int number);

// The incoming conversion of a line read from the server, by Encoding.
QByteArray ConvertFromWire(const QByteArray& line, int encoding);
// The outgoing conversion of a line bound for the server, by Encoding.
QByteArray ConvertToWire(const QByteArray& line, int encoding);

// Converts `line` for the wire and hands it to `sendLine` (the unconverted
// line writer, which adds CR LF). Nothing is echoed, and whatever the writer
// makes of a failure is its own business.
void SendEncoded(const QByteArray& line, int encoding, const std::function<void(const QByteArray&)>& sendLine);
