#pragma once

#include <QByteArray>
#include <functional>

// Values of the Encoding setting: the character set spoken on the wire.
// Everything inside the program is UTF-8.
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

// The incoming conversion of a line read from the server, by Encoding, into
// the program's UTF-8: 1..4 through their table into Windows-1251 and on;
// Plain and UTF-8 keep a line that is valid UTF-8 and read any other line as
// Windows-1251. The result is always valid UTF-8.
QByteArray ConvertFromWire(const QByteArray& line, int encoding);
// The outgoing conversion of a line bound for the server, by Encoding: UTF-8
// as it is; Plain as Windows-1251, except that the parameters or the text
// after " :" holding a character Windows-1251 lacks go as UTF-8; 1..4 as
// Windows-1251 (look-alikes or '?' for what it lacks) through their table.
QByteArray ConvertToWire(const QByteArray& line, int encoding);
// What goes out: a server that announced UTF8ONLY gets UTF-8 whatever the
// setting says, since it rejects anything else; one that announced
// CHARSET=UTF-8 gets UTF-8 under Plain, while a code page the user chose on
// purpose (1..4) is kept for the peers that read it.
int EffectiveWireEncoding(int encoding, bool serverUtf8Only, bool serverPrefersUtf8 = false);

// Converts `line` for the wire and hands it to `sendLine` (the unconverted
// line writer, which adds CR LF). Nothing is echoed, and whatever the writer
// makes of a failure is its own business.
void SendEncoded(const QByteArray& line, int encoding, const std::function<void(const QByteArray&)>& sendLine);
