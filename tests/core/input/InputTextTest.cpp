#include "input/InputText.h"
#include "input/InputHistory.h"
#include "text/Text.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

QByteArray cp(const char* utf8) {
    return Text::fromUnicode(QString::fromUtf8(utf8));
}

TEST(InputText, LineColourPrefixAndEnter) {
    EXPECT_EQ(InputText::lineColourPrefix(4, 1), "\x03"
                                                 "04,01");
    EXPECT_EQ(InputText::lineColourPrefix(4, -1), "\x03"
                                                  "04");
    EXPECT_EQ(InputText::lineColourPrefix(12, 15), "\x03"
                                                   "12,15");
    EXPECT_EQ(InputText::lineColourPrefix(-1, 5), "");

    struct Case {
        QByteArray typed;
        QByteArray handed;
    };
    const QByteArray prefix = "\x03"
                              "04,01";
    const Case cases[] = {
        {"hello", prefix + "hello"},
        {"/join #a", "/join #a"},
        {"\x16reversed", "\x16reversed"},
        {"\x03"
         "5own colour",
         "\x03"
         "5own colour"},
        {"a\r\nb", prefix + "ab"},
        {"\r\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputText::enteredLine(c.typed, prefix), c.handed) << c.typed.toHex().constData();
}

TEST(InputText, SwapKeyboardLayout) {
    struct Case {
        QByteArray in;
        QByteArray out;
    };
    const Case cases[] = {
        {"ghbdtn", cp("привет")},
        {cp("руддщ"), "hello"},
        {"abc" + cp("йцу"), cp("фисйцу")}, // 3 of 6 below 0x80: not fewer than half, so Latin to Russian
        {"Ghbdtn, vbh!", cp("Привет") + cp("б мир!")},
        {cp("ЮЖэ"), ">:'"},
        {cp("юабв.,"), ".f,d/?"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputText::swapKeyboardLayout(c.in), c.out) << c.in.toHex().constData();
}

TEST(InputText, Paste) {
    using Kind = InputText::Paste::Kind;
    InputText::Paste p = InputText::paste("xyz", 2, 0, "abc", {});
    EXPECT_EQ(p.kind, Kind::SingleLine);
    EXPECT_EQ(p.text, "xyabcz");
    EXPECT_EQ(p.caret, 5);

    p = InputText::paste("", 0, 0, "abc\r\n", {});
    EXPECT_EQ(p.kind, Kind::SingleLine);
    EXPECT_EQ(p.text, "abc");

    // The selection is replaced.
    p = InputText::paste("hello world", 6, 5, "there", {});
    EXPECT_EQ(p.text, "hello there");

    // Lines end at CR LF, LF or CR alike; NUL bytes go; every line gets the colour.
    for (const QByteArray& clip : {QByteArray("a\r\nb\r\n/quit"), QByteArray("a\nb\n/quit\n"),
                                   QByteArray("a\rb\r/quit"), QByteArray("a\nb\r\n/q\0uit", 11)}) {
        p = InputText::paste("", 0, 0, clip,
                             "\x03"
                             "04");
        EXPECT_EQ(p.kind, Kind::Lines) << clip.toHex().constData();
        EXPECT_EQ(p.lines, (QList<QByteArray>{"\x03"
                                              "04a",
                                              "\x03"
                                              "04b",
                                              "\x03"
                                              "04/quit"}))
            << clip.toHex().constData();
    }

    // Typed text after the caret follows the last pasted line.
    p = InputText::paste("xyz", 2, 0, "a\nb", {});
    EXPECT_EQ(p.lines, (QList<QByteArray>{"xya", "bz"}));

    const QByteArray big = QByteArray(20000, 'x') + '\n' + QByteArray(20000, 'y');
    EXPECT_EQ(InputText::paste("typed", 5, 0, big, {}).kind, Kind::TooLong);
    // The limit counts characters: 20,000 Cyrillic letters (40,000 bytes) are within it.
    const QByteArray cyrillic = QString(10000, QChar(0x0436)).toUtf8();
    EXPECT_EQ(InputText::paste("", 0, 0, cyrillic + '\n' + cyrillic, {}).kind, Kind::Lines);
}

TEST(InputHistory, RecallWalksBackAndStopsAtTheOldest) {
    InputHistory history;
    EXPECT_FALSE(history.recallPrevious());
    for (const char* line : {"one", "two", "three"})
        history.append(line);
    QList<QByteArray> recalled;
    for (int i = 0; i < 4; ++i)
        recalled.append(*history.recallPrevious());
    EXPECT_EQ(recalled, (QList<QByteArray>{"three", "two", "one", "one"}));
    history.resetCursor();
    EXPECT_EQ(*history.recallPrevious(), "three");

    for (int i = 0; i < InputHistory::kLimit + 5; ++i)
        history.append(QByteArray::number(i));
    EXPECT_EQ(history.count(), InputHistory::kLimit);
    EXPECT_EQ(history.at(0), QByteArray::number(5));
    EXPECT_EQ(*history.recallPrevious(), QByteArray::number(InputHistory::kLimit + 4));
}

} // namespace
