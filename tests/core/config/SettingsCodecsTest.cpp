/*
 * Tests the codecs behind single settings values: the password codec's private base64 alphabet,
 * its padding and its lenient decoding; the font-style string; comma lists, hot-channel positions
 * and command lines; and the filter that makes a stored value usable as a file name. Each test
 * feeds a table of cases through one static function and compares the result, so the cases also
 * record the behaviour on empty, malformed and boundary input. No test shares state with another.
 */
#include "config/FileNameSafe.h"
#include "config/FontStyleString.h"
#include "config/PasswordCodec.h"
#include "config/SettingsLists.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The alphabet must be a reordering of the 64 standard symbols. Sorting both and comparing them
// shows that each symbol occurs exactly once, and the two inequality checks show that the order,
// and so the encoded text, differs from plain base64.
TEST(PasswordCodec, AlphabetIsAPrivateOrderOfTheBase64Symbols) {
    const QByteArray standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const QByteArray& alphabet = PasswordCodec::alphabet();
    ASSERT_EQ(alphabet.size(), 64);
    QByteArray sorted = alphabet;
    std::sort(sorted.begin(), sorted.end());
    QByteArray sortedStandard = standard;
    std::sort(sortedStandard.begin(), sortedStandard.end());
    EXPECT_EQ(sorted, sortedStandard) << "every symbol exactly once";
    EXPECT_NE(alphabet, standard);
    EXPECT_NE(PasswordCodec::encode("secret"), QByteArray("secret").toBase64());
}

// Each 3-byte group becomes 4 symbols, and a short last group is padded. One byte (8 bits) needs
// two symbols plus "==", and two bytes need three symbols plus "=". So "abcd" is one full group
// plus a one-byte tail: 4 + 4 = 8 symbols, ending in "==".
TEST(PasswordCodec, PaddingFollowsTheLastGroup) {
    struct Case {
        QByteArray password;
        int length;
        const char* tail;
    };
    const Case cases[] = {
        {"a", 4, "=="}, {"ab", 4, "="}, {"abc", 4, ""}, {"abcd", 8, "=="}, {"abcdef", 8, ""},
    };
    for (const Case& c : cases) {
        const QByteArray encoded = PasswordCodec::encode(c.password);
        EXPECT_EQ(encoded.size(), c.length) << c.password.constData();
        // The body is everything before the expected padding. It must hold no '=', so padding may
        // appear only at the very end.
        const QByteArray body = encoded.left(encoded.size() - qstrlen(c.tail));
        EXPECT_TRUE(encoded.endsWith(c.tail)) << encoded.constData();
        EXPECT_FALSE(body.contains('=')) << encoded.constData();
        EXPECT_EQ(PasswordCodec::decode(encoded), c.password);
    }
    EXPECT_EQ(PasswordCodec::encode(""), "");
    EXPECT_EQ(PasswordCodec::decode(""), "");
}

TEST(PasswordCodec, GroupsMatchStandardBase64UnderTheSymbolMapping) {
    // Same bits as standard base64, only the symbol for each 6-bit value differs.
    const QByteArray standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The explicit length 10 keeps the leading zero byte, where a plain C string would end. The
    // high bytes set every bit position of the 6-bit groups.
    const QByteArray password("\x00\xFF\xE0\xC0\x10 p@ss", 10);
    QByteArray mapped = password.toBase64();
    // Builds the expected text by replacing each standard symbol with the symbol at the same index
    // of the private alphabet, leaving the padding as it is.
    for (char& c : mapped) {
        if (c != '=')
            c = PasswordCodec::alphabet().at(standard.indexOf(c));
    }
    EXPECT_EQ(PasswordCodec::encode(password), mapped);
}

TEST(PasswordCodec, RoundTripOfEveryByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Steps of 37 give the lengths 0, 37, 74, 111, 148, 185 and 222. Their remainders modulo 3 are
    // 0, 1, 2, 0, 1, 2, 0, so every padding case is decoded. The loop stops before 259 and never
    // takes all 256 bytes.
    for (int length = 0; length <= all.size(); length += 37)
        EXPECT_EQ(PasswordCodec::decode(PasswordCodec::encode(all.left(length))), all.left(length)) << length;
}

TEST(PasswordCodec, DecodingToleratesMissingPaddingAndForeignCharacters) {
    const QByteArray full = PasswordCodec::encode("ab"); // three symbols and "="
    EXPECT_EQ(PasswordCodec::decode(full.left(3)), "ab") << "padding is added before decoding";
    EXPECT_EQ(PasswordCodec::decode(full.left(2)), "a") << "12 bits make one whole byte";
    EXPECT_EQ(PasswordCodec::decode(full.left(1)), "") << "6 bits make no byte";
    // "=" inside a group adds no bits: the other three symbols still give two bytes.
    const QByteArray inner = full.left(1) + "=" + full.mid(1, 2);
    EXPECT_EQ(PasswordCodec::decode(inner), "ab");
    // Characters outside the alphabet give some bytes, never a failure.
    EXPECT_EQ(PasswordCodec::decode("!!!!").size(), 3);
    // Two symbols carry 12 bits, which is one whole byte. For these two characters outside the
    // alphabet the test expects that byte to be zero.
    EXPECT_EQ(PasswordCodec::decode("\xE0\xE1"), QByteArray(1, '\0'));
}

// fromString accepts only a string of exactly six characters and looks at positions 1 to 4, each
// for its own upper-case letter in the order B, I, U, S. Anything else at a position reads as off.
// toString always writes the two brackets around one letter or dot per flag.
TEST(FontStyleString, TextAndStyles) {
    struct Case {
        const char* text;
        FontStyle style;
    };
    const Case fromText[] = {
        {"[B...]", {true, false, false, false}},
        {"[.I.S]", {false, true, false, true}},
        {"[BIUS]", {true, true, true, true}},
        {"xBIUSx", {true, true, true, true}}, // the brackets are not looked at
        {"[BI]", {}},                         // not six characters: no style
        {"[B...]]", {}},
        {"", {}},
        {"[biuS]", {false, false, false, true}}, // only the upper-case letters count
        {"[UBSI]", {}},                          // each letter only in its own place
    };
    for (const Case& c : fromText)
        EXPECT_EQ(FontStyleString::fromString(c.text), c.style) << c.text;

    EXPECT_EQ(FontStyleString::toString({true, false, true, false}), "[B.U.]");
    EXPECT_EQ(FontStyleString::toString({}), "[....]");
    EXPECT_EQ(FontStyleString::toString({false, true, false, true}), "[.I.S]");
}

// splitTrimmed trims every part. splitLastBots only drops the whitespace at the end of the whole
// value, so " a , b ,c " keeps " a " and " b " but gives "c". Both return an empty list for an
// empty value but two empty parts for ",". join puts the commas back and keeps empty parts.
TEST(SettingsLists, SplittingAndJoining) {
    using List = QList<QByteArray>;
    struct Case {
        const char* value;
        List trimmed;
        List lastBots;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"word", {"word"}, {"word"}},
        {" a , b ,c ", {"a", "b", "c"}, {" a ", " b ", "c"}},
        {"a,,b", {"a", "", "b"}, {"a", "", "b"}},
        {",", {"", ""}, {"", ""}},
        {"Bot One,Bot Two ", {"Bot One", "Bot Two"}, {"Bot One", "Bot Two"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsLists::splitTrimmed(c.value), c.trimmed) << c.value;
        EXPECT_EQ(SettingsLists::splitLastBots(c.value), c.lastBots) << c.value;
    }
    EXPECT_EQ(SettingsLists::join({"a", "", "b"}), "a,,b");
    EXPECT_EQ(SettingsLists::join({}), "");
    EXPECT_EQ(SettingsLists::join({"only"}), "only");
}

// Each part is parsed on its own. A 0x or $ prefix reads as hexadecimal, and spaces around a
// number are accepted. An empty or unreadable part is skipped, so "," gives no positions at all.
TEST(SettingsLists, HotChannelPositions) {
    struct Case {
        const char* value;
        QList<int> positions;
    };
    const Case cases[] = {
        {"", {}},
        {"0,2", {0, 2}},
        {"0,2,5", {0, 2, 5}},
        {"3", {3}},
        {"0x1,$2", {1, 2}},
        {"1, 4", {1, 4}},
        {"1,x,3", {1, 3}}, // a damaged part is left out instead of failing the
                           // whole load
        {",", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsLists::splitHotChannels(c.value), c.positions) << c.value;
    EXPECT_EQ(SettingsLists::joinHotChannels({0, 2, 5}), "0,2,5");
    EXPECT_EQ(SettingsLists::joinHotChannels({}), "");
}

// CR, LF and CR LF each end a line, and a terminator at the very end opens no further line, so
// "\r\n" is one empty line. encodeLines writes CR LF after every line, the last one included.
TEST(SettingsLists, CommandLines) {
    using List = QList<QByteArray>;
    struct Case {
        QByteArray bytes;
        List lines;
    };
    const Case cases[] = {
        {"", {}},
        {"/join #a\r\n", {"/join #a"}},
        {"/join #a\r\n/mode x\r\n", {"/join #a", "/mode x"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsLists::decodeLines(c.bytes), c.lines) << c.bytes.toHex().constData();
    EXPECT_EQ(SettingsLists::encodeLines({"/join #a", "", "/msg x hi"}), "/join #a\r\n\r\n/msg x hi\r\n");
    EXPECT_EQ(SettingsLists::encodeLines({}), "");
}

// In these cases the space, both quote marks, * + , / : ; < = > ? @ and the control bytes, NUL
// included, each become '_'. The backslash stays, so a backslash-separated path keeps its
// separators and only a drive colon changes.
TEST(FileNameSafe, ReplacesWhatCannotBeInAName) {
    struct Case {
        QByteArray in;
        QByteArray out;
    };
    const Case cases[] = {
        {"C:\\logs", "C_\\logs"},
        {"a/b", "a_b"},
        {"#channel.log", "#channel.log"},
        {"!#$%&()-.0189", "!#$%&()-.0189"},
        {"AZaz[\\]^_`{|}~\x7F", "AZaz[\\]^_`{|}~\x7F"},
        {" \"'*+,/:;<=>?@", "______________"},
        {QByteArray("\x01\t\n\x00", 4), "____"},
        {"\xA8\xB8\xC0\xFC", "\xA8\xB8\xC0\xFC"}, // Ё ё А ь (252) are kept
        {"\xFD\xFE\xFF", "___"},                  // э ю я (253..255) are not
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileNameSafe(c.in), c.out) << c.in.toHex().constData();
}

} // namespace
