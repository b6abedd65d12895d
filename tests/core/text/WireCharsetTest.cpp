/*
 * Checks the wire charset conversions against the system iconv tool and against fixed examples.
 * ConvertCharset applies a numbered table between a wire code page and Windows-1251, or between
 * Windows-1251 and UTF-8. ConvertFromWire and ConvertToWire pick the route for a connection's
 * encoding number, EffectiveWireEncoding chooses that number from what the server announces, and
 * SendEncoded passes the converted line to a writer. The iconv helpers run iconv as a child
 * process and cache each charset's byte-to-code-point map, so the tests that rely on them fail if
 * iconv cannot be run.
 */
#include "text/WireCharset.h"
#include "text/Text.h"
#include "Bytes.h"

#include <QMap>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

// The conversion tables are checked against glibc's iconv, an independent
// description of the code pages: only the 64 basic Russian letters move,
// every other byte stays, except the punctuation towards CP866.

namespace {

// All 256 byte values in order, so the byte at index b is b itself; the tests index results by
// byte value on that basis.
QByteArray allBytes() {
    QByteArray out;
    for (int b = 0; b < 256; ++b)
        out.append(char(b));
    return out;
}

// Feeds the input to iconv on stdin and returns its stdout. Failure to start, a ten-second
// timeout, a crash or a non-zero exit all give nullopt, which callers treat as an undefined byte
// or a missing tool.
std::optional<QByteArray> runIconv(const QByteArray& input, const QString& from, const QString& to) {
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), from, QStringLiteral("-t"), to});
    if (!p.waitForStarted(10000))
        return std::nullopt;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

char32_t utf32At(const QByteArray& utf32, int index) {
    // UTF-32BE holds each code point in four bytes, most significant first, so entry i starts at
    // byte 4*i; the bytes 00 00 04 10 give 0x0410.
    const auto* d = reinterpret_cast<const unsigned char*>(utf32.constData()) + 4 * index;
    return char32_t(d[0]) << 24 | char32_t(d[1]) << 16 | char32_t(d[2]) << 8 | char32_t(d[3]);
}

// Unicode code point of each byte of `charset`, as iconv sees it; bytes the
// charset leaves undefined are missing from the map.
QMap<int, char32_t> unicodeOf(const QString& charset) {
    // The cache is keyed by charset name and lasts for the whole test run, so iconv runs once per
    // charset however many tests ask for it.
    static QMap<QString, QMap<int, char32_t>> cache;
    if (cache.contains(charset))
        return cache.value(charset);
    // The entry is created before it is filled, so a charset whose conversions fail is still
    // cached, as an empty or partial map.
    QMap<int, char32_t>& map = cache[charset];
    const std::optional<QByteArray> all = runIconv(allBytes(), charset, QStringLiteral("UTF-32BE"));
    // 1024 bytes means all 256 input bytes became one four-byte code point each. A failure or a
    // shorter output falls through to the per-byte pass.
    if (all && all->size() == 1024) {
        for (int b = 0; b < 256; ++b)
            map.insert(b, utf32At(*all, b));
        return map;
    }
    // Some byte is undefined, which stops iconv: go byte by byte.
    for (int b = 0; b < 256; ++b) {
        const std::optional<QByteArray> one = runIconv(QByteArray(1, char(b)), charset, QStringLiteral("UTF-32BE"));
        // A byte iconv rejects gives nullopt and is left out, so the map's size tells the tests
        // whether every byte is defined.
        if (one && one->size() == 4)
            map.insert(b, utf32At(*one, 0));
    }
    return map;
}

bool isBasicRussianLetter(char32_t cp) {
    // U+0410..U+044F is А..я without Ё and ё: 64 letters, 32 capitals and 32 small.
    return cp >= 0x0410 && cp <= 0x044F;
}

QString hex(const QByteArray& b) {
    return QString::fromLatin1(b.toHex(' '));
}

// Pairs an iconv charset name with the ConvertCharset table numbers for wire to Windows-1251
// (incoming) and Windows-1251 to wire (outgoing).
struct WireCharsetCase {
    const char* iconvName;
    int incoming;
    int outgoing;
};

const WireCharsetCase kCharsets[] = {
    {"CP866", Cp866ToCp1251, Cp1251ToCp866},
    {"KOI8-R", Koi8RToCp1251, Cp1251ToKoi8R},
    {"MAC-CYRILLIC", MacCyrillicToCp1251, Cp1251ToMacCyrillic},
    {"ISO-8859-5", Iso8859_5ToCp1251, Cp1251ToIso8859_5},
};

TEST(WireCharset, IncomingTablesMoveOnlyTheBasicLettersAsIconvPlacesThem) {
    for (const auto& c : kCharsets) {
        const QMap<int, char32_t> wire = unicodeOf(QString::fromLatin1(c.iconvName));
        ASSERT_EQ(wire.size(), 256) << c.iconvName << ": iconv is needed for this test";
        QByteArray expected;
        int moved = 0;
        for (int b = 0; b < 256; ++b) {
            const char32_t cp = wire.value(b);
            // Where iconv reads byte b as a basic letter, the table must give that letter's
            // Windows-1251 byte, 0xC0 plus its distance from U+0410: А gives 0xC0 and я gives
            // 0xFF. Any other byte must come through unchanged.
            if (isBasicRussianLetter(cp)) {
                expected.append(char(0xC0 + (cp - 0x0410)));
                // moved counts only letters whose byte really changes. For Mac Cyrillic the test
                // expects 33 of the 64, so the other 31 already sit at their Windows-1251
                // position.
                moved += expected.back() != char(b);
            } else {
                expected.append(char(b));
            }
        }
        EXPECT_EQ(hex(ConvertCharset(allBytes(), c.incoming)), hex(expected)) << c.iconvName;
        if (c.incoming == MacCyrillicToCp1251) {
            EXPECT_EQ(moved, 33);
        }
    }
}

TEST(WireCharset, OutgoingTablesMoveOnlyTheBasicLettersAsIconvPlacesThem) {
    for (const auto& c : kCharsets) {
        const QMap<int, char32_t> wire = unicodeOf(QString::fromLatin1(c.iconvName));
        ASSERT_EQ(wire.size(), 256) << c.iconvName;
        const QByteArray out = ConvertCharset(allBytes(), c.outgoing);
        ASSERT_EQ(out.size(), 256);
        for (int b = 0; b < 256; ++b) {
            const auto got = static_cast<unsigned char>(out[b]);
            // Each Windows-1251 letter byte 0xC0..0xFF must become the wire byte that iconv reads
            // as the same letter; for example, 0xC0 must become whichever wire byte iconv decodes
            // as U+0410.
            if (b >= 0xC0) {
                EXPECT_EQ(wire.value(got), char32_t(0x0410 + (b - 0xC0))) << c.iconvName << " byte " << b;
            } else if (b < 0x80 || c.outgoing != Cp1251ToCp866) {
                EXPECT_EQ(got, b) << c.iconvName << " byte " << b;
            }
        }
    }
}

// Windows-1251 0x80..0xBF towards CP866: the character itself where CP866
// has it (by iconv), else the stand-in the rules name, else '?'.
TEST(WireCharset, Cp866PunctuationStandIns) {
    const QMap<int, char32_t> cp1251 = unicodeOf(QStringLiteral("CP1251"));
    const QMap<int, char32_t> cp866 = unicodeOf(QStringLiteral("CP866"));
    ASSERT_EQ(cp866.size(), 256);
    // Reverse map from code point to CP866 byte, built from the upper half only, so ASCII code
    // points are not looked up here.
    QMap<char32_t, unsigned char> cp866Byte;
    for (auto it = cp866.begin(); it != cp866.end(); ++it)
        if (it.key() >= 0x80)
            cp866Byte.insert(it.value(), static_cast<unsigned char>(it.key()));

    // Code points CP866 lacks, each with the byte the conversion must send instead. In the loop
    // below, CP866's own character takes priority over this list, and anything in neither gets
    // '?'.
    const QMap<char32_t, unsigned char> standIns = {
        {0x201A, '\''}, {0x2018, '\''}, {0x2019, '\''}, {0x201E, '"'},  {0x201C, '"'},  {0x201D, '"'},
        {0x2013, '-'},  {0x2014, '-'},  {0x00AD, '-'},  {0x00AB, '<'},  {0x2039, '<'},  {0x00BB, '>'},
        {0x203A, '>'},  {0x2026, ':'},  {0x2030, '%'},  {0x00A9, 'c'},  {0x00AE, 'R'},  {0x2122, 'T'},
        {0x00B1, '+'},  {0x0406, 'I'},  {0x0456, 'i'},  {0x2020, 0xC5}, {0x2021, 0xD8}, {0x00A6, 0xB3},
        {0x00AC, 0xBF}, {0x2022, 0x07}, {0x00A7, 0x15}, {0x00B6, 0x14}, {0x00B5, 0xE7},
    };
    const QByteArray out = ConvertCharset(allBytes(), Cp1251ToCp866);
    int own = 0;
    // Only 0x80..0xBF are checked here; the letters above are covered by the outgoing-table test.
    for (int b = 0x80; b < 0xC0; ++b) {
        unsigned char expected = '?';
        // A byte that iconv leaves undefined in Windows-1251 keeps the expected '?'.
        if (cp1251.contains(b)) {
            const char32_t cp = cp1251.value(b);
            if (cp866Byte.contains(cp)) {
                expected = cp866Byte.value(cp);
                ++own;
            } else if (standIns.contains(cp)) {
                expected = standIns.value(cp);
            }
        }
        EXPECT_EQ(static_cast<unsigned char>(out[b]), expected) << "byte " << b;
    }
    EXPECT_EQ(own, 13); // Ё ё Є є Ї ї Ў ў ° · № ¤ and the no-break space
}

// Windows-1251 bytes used by several cases below, where they decode to "привет".
QByteArray privetCp1251() {
    return bytes({0xEF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2});
}

TEST(WireCharset, DocumentedExamples) {
    // In cases are checked only from wire to inside, Out only from inside to wire, and Both in
    // each direction.
    enum Direction { In, Out, Both };
    struct Case {
        const char* what;
        int encoding;
        Direction direction;
        QByteArray wire;
        QByteArray inside;
    };
    // Inside is the program's UTF-8.
    const Case cases[] = {
        {"KOI8-R word", 2, Both, bytes({0xD0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4}), "привет"},
        // Quirks of the tables stay: these bytes are left as they are and read as Windows-1251.
        {"KOI8-R Yo arrives unchanged", 2, In, bytes({0xB3}), "і"},
        {"CP866 Yo arrives unchanged", 1, In, bytes({0xF0}), "р"},
        {"CP866 Yo goes out as F0", 1, Out, bytes({0xF0}), "Ё"},
        {"CP866 guillemet", 1, Out, "<", "«"},
        {"CP866 euro", 1, Out, "?", "€"},
        {"CP866 word", 1, Both, bytes({0xAF, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2}), "привет"},
        {"Mac word", 3, Both, bytes({0xEF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}), "привет"},
        {"Mac ya", 3, Both, bytes({0xDF, 0x9F}), "яЯ"},
        {"ISO-8859-5 word", 4, Both, bytes({0xDF, 0xE0, 0xD8, 0xD2, 0xD5, 0xE2}), "привет"},
        {"UTF-8 word", 5, Both, "привет 😀 Ωμέγα 中文", "привет 😀 Ωμέγα 中文"},
        {"Windows-1251 line read under UTF-8", 5, In, privetCp1251(), "привет"},
        {"Plain keeps UTF-8 lines", 0, In, "привет 😀", "привет 😀"},
        {"Plain reads other lines as Windows-1251", 0, In, privetCp1251(), "привет"},
        {"Plain sends Windows-1251", 0, Out, privetCp1251(), "привет"},
        // What Windows-1251 lacks goes as UTF-8, the target and the text each decided alone.
        {"Plain sends an emoji text as UTF-8", 0, Out, "PRIVMSG #\xEA :hi 😀", "PRIVMSG #к :hi 😀"},
        {"Plain keeps a nick it cannot spell", 0, Out, "PRIVMSG Zoë :\xEF\xF0\xE8", "PRIVMSG Zoë :при"},
        {"Plain with no text part", 0, Out, "JOIN #café", "JOIN #café"},
        {"Plain decides each name", 0, Out, "KICK #\xEA\xE0\xED\xE0\xEB Zoë :\xEF\xEE\xEA\xE0", "KICK #канал Zoë :пока"},
        {"Plain decides each name of a list", 0, Out, "PRIVMSG #\xEA,Zoë :x", "PRIVMSG #к,Zoë :x"},
        // What a Plain sender makes of a name it cannot spell reads back right.
        {"mixed names and text read apart", 0, In, ":Zoë!z@h PRIVMSG #\xEA,Zoë :hi 😀", ":Zoë!z@h PRIVMSG #к,Zoë :hi 😀"},
        {"mixed under UTF-8 too", 5, In, ":\xC0\xED\xFF!a@h PRIVMSG #к :\xEF\xF0\xE8", ":Аня!a@h PRIVMSG #к :при"},
        {"a table encoding sends what Windows-1251 lacks as '?'", 2, Out, "? ok", "😀 ok"},
    };
    for (const auto& c : cases) {
        if (c.direction != Out) {
            EXPECT_EQ(hex(ConvertFromWire(c.wire, c.encoding)), hex(c.inside)) << c.what;
        }
        if (c.direction != In) {
            EXPECT_EQ(hex(ConvertToWire(c.inside, c.encoding)), hex(c.wire)) << c.what;
        }
    }
}

TEST(WireCharset, AsciiIsNeverChangedAndPlainRoundTripsEveryByte) {
    const QByteArray everything = allBytes();
    const QByteArray ascii = everything.left(0x80);
    // Besides the six known encoding numbers, -1, 6 and 99 check numbers outside that range.
    for (int encoding : {0, 1, 2, 3, 4, 5, -1, 6, 99}) {
        EXPECT_EQ(ConvertFromWire(ascii, encoding), ascii) << encoding;
        EXPECT_EQ(ConvertToWire(ascii, encoding), ascii) << encoding;
    }
    // Unknown values speak Plain: every byte of a Windows-1251 peer comes
    // back as it was sent.
    for (int encoding : {0, -1, 6, 99}) {
        const QByteArray inside = ConvertFromWire(everything, encoding);
        // Plain must turn any bytes into valid UTF-8, even where the input is not valid UTF-8.
        EXPECT_TRUE(Text::isValidUtf8(inside)) << encoding;
        EXPECT_EQ(hex(ConvertToWire(inside, encoding)), hex(everything)) << encoding;
    }
    // Table numbers 1..8, 128 and 129 all leave ASCII as it is, while 0, 9 and 130 change no byte
    // at all.
    for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 128, 129})
        EXPECT_EQ(ConvertCharset(ascii, number), ascii) << number;
    EXPECT_EQ(ConvertCharset(everything, 0), everything);
    EXPECT_EQ(ConvertCharset(everything, 9), everything);
    EXPECT_EQ(ConvertCharset(everything, 130), everything);
}

TEST(WireCharset, ServerThatSpeaksUtf8OnlyGetsUtf8) {
    struct Case {
        int encoding;
        bool utf8Only, prefersUtf8;
        int sent;
    };
    // When UTF8ONLY is set, the result is 5 whatever was chosen. CHARSET=UTF-8 alone turns only
    // Plain (0) into 5 and keeps table encodings such as 2 and 1. With neither, the chosen number
    // stands.
    const Case cases[] = {
        {0, true, false, 5}, {2, true, false, 5}, {5, true, true, 5},   // UTF8ONLY: always
        {0, false, true, 5}, {2, false, true, 2}, {1, false, true, 1},  // CHARSET=UTF-8: Plain only
        {0, false, false, 0}, {4, false, false, 4}, {5, false, false, 5}, // nothing said
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectiveWireEncoding(c.encoding, c.utf8Only, c.prefersUtf8), c.sent) << c.encoding;
}

TEST(WireCharset, Utf8Decoding) {
    struct Case {
        const char* what;
        QByteArray in;
        QByteArray out;
    };
    // Each case converts UTF-8 to Windows-1251. Input that fails as UTF-8 anywhere comes back
    // whole: in the last case even the valid а before the broken byte is left unconverted.
    const Case cases[] = {
        {"empty stays empty", "", ""},
        {"Cyrillic and Yo", "\xD0\x81\xD1\x91\xD0\xB0", bytes({0xA8, 0xB8, 0xE0})},
        {"euro and numero", "\xE2\x82\xAC\xE2\x84\x96", bytes({0x88, 0xB9})},
        // A letter the code page lacks reads as its look-alike where one exists.
        {"accented letters", "caf\xC3\xA9 \xC3\xBC\xC3\xB1 \xC3\x85", "cafe un A"},
        {"sharp s and ligatures",
         "Stra\xC3\x9F"
         "e \xC5\x93 \xEF\xAC\x81",
         "Strasse oe fi"},
        {"two marks on one letter", "\xC7\x98", "u"},
        {"no look-alike", "a\xE4\xB8\xAD\xE2\x82\xBFz", "a??z"},
        {"character outside the basic plane is one '?'", "a\xF0\x9F\x98\x80z", "a?z"},
        {"NUL passes through", QByteArray("a\0\xD0\xB0", 4), QByteArray("a\0\xE0", 3)},
        // Not UTF-8 at all: kept as received, so a Windows-1251 line still reads.
        {"Windows-1251 text", privetCp1251(), privetCp1251()},
        {"cut off at the end", "ok \xD0", "ok \xD0"},
        {"cut off three-byte", "\xE2\x82", "\xE2\x82"},
        {"stray continuation", "a\x80z", "a\x80z"},
        {"overlong slash", "\xC0\xAF", "\xC0\xAF"},
        {"overlong three-byte", "\xE0\x80\xAF", "\xE0\x80\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"byte FF", "\xFF", "\xFF"},
        {"bad sequence after good text", "\xD0\xB0 \xD0", "\xD0\xB0 \xD0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(ConvertCharset(c.in, Utf8ToCp1251)), hex(c.out)) << c.what;
}

TEST(WireCharset, Utf8EncodingRoundTripsEveryByte) {
    const QByteArray everything = allBytes();
    // Cp1251ToUtf8 must lose nothing, so Utf8ToCp1251 restores all 256 bytes, including the one
    // iconv does not define.
    const QByteArray utf8 = ConvertCharset(everything, Cp1251ToUtf8);
    EXPECT_EQ(hex(ConvertCharset(utf8, Utf8ToCp1251)), hex(everything));

    // iconv agrees on everything it defines (it leaves 0x98 undefined).
    QByteArray defined = everything;
    // Because the array lists bytes in order, index 0x98 is byte 0x98. Removing it lets iconv
    // convert the rest in one run without stopping.
    defined.remove(0x98, 1);
    const std::optional<QByteArray> expected = runIconv(defined, QStringLiteral("CP1251"), QStringLiteral("UTF-8"));
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(hex(ConvertCharset(defined, Cp1251ToUtf8)), hex(*expected));
}

TEST(WireCharset, TableConversionsKeepLengthOnHostileInput) {
    // One MiB of bytes i*7 mod 256 runs through every byte value in a mixed order, so the input is
    // both invalid UTF-8 and full of table inputs.
    QByteArray big(1 << 20, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    for (int number = 1; number <= 8; ++number)
        EXPECT_EQ(ConvertCharset(big, number).size(), big.size()) << number;
    // This input is not valid UTF-8, so Utf8ToCp1251 must return it unchanged, as with the short
    // invalid cases.
    EXPECT_EQ(ConvertCharset(big, Utf8ToCp1251), big);
    EXPECT_EQ(ConvertCharset(QByteArray(), 1), QByteArray());
}

TEST(WireCharset, SendEncodedHandsTheConvertedLineToTheWriter) {
    QList<QByteArray> written;
    const auto writer = [&](const QByteArray& line) { written.append(line); };
    const QByteArray line = "PRIVMSG #a :при";
    // Encoding 2 writes KOI8-R bytes, 5 writes the line as UTF-8, and 0 (Plain) writes
    // Windows-1251 because every character fits. The call with no writer records nothing, so
    // exactly three lines are expected.
    SendEncoded(line, 2, writer);
    SendEncoded(line, 5, writer);
    SendEncoded(line, 0, writer);
    SendEncoded(line, 2, nullptr); // no writer: nothing to do, no crash
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(hex(written[0]), hex("PRIVMSG #a :" + bytes({0xD0, 0xD2, 0xC9})));
    EXPECT_EQ(written[1], QByteArray("PRIVMSG #a :\xD0\xBF\xD1\x80\xD0\xB8"));
    EXPECT_EQ(hex(written[2]), hex("PRIVMSG #a :" + bytes({0xEF, 0xF0, 0xE8})));
}

} // namespace
