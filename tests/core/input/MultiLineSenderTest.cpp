/*
 * Tests MultiLineSender, which holds lines from an editor and sends them one by one through a
 * callback. Column tools such as cut, trim, brackets and undo edit the lines in place. Status text
 * and commandLines report on the lines. start, stop and the speed setting drive timed sending,
 * which happens only from the event loop, so the tests wait with waitFor or spinEventLoop.
 */
#include "input/MultiLineSender.h"

#include "WaitFor.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

TEST(MultiLineSender, ColumnTools) {
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        std::function<void(MultiLineSender&)> tool;
        QList<QByteArray> result;
    };
    // cutLeft(n) drops the first n characters of every line, so "xy" becomes empty; cutRight(n)
    // keeps the first n. trimRight(n, colour) splits long lines into pieces of n columns.
    const Case cases[] = {
        {"CutLeft", {"abcdef", "xy"}, [](MultiLineSender& s) { s.cutLeft(3); }, {"def", ""}},
        {"CutRight", {"abcdef", "xy"}, [](MultiLineSender& s) { s.cutRight(3); }, {"abc", "xy"}},
        {"TrimRight",
         {"abcdefghij", "kl"},
         [](MultiLineSender& s) { s.trimRight(4, {}); },
         {"abcd", "efgh", "ij", "kl"}},
        {"TrimRightWithColour",
         {"abcdefghij"},
         [](MultiLineSender& s) {
             // "abcdefghij" at width 6 with a 3-byte colour: the first piece is "abcdef". Each
             // later piece is the colour plus 3 characters, giving "ghi" and then "j".
             s.trimRight(6, "\x03"
                            "04");
         },
         {"abcdef",
          "\x03"
          "04ghi",
          "\x03"
          "04j"}},
        // The colour alone fills the column: the parts go without it rather than never ending.
        {"TrimRightColourAsLongAsTheColumn",
         {"abcdefgh"},
         [](MultiLineSender& s) {
             s.trimRight(3, "\x03"
                            "04");
         },
         {"abc", "def", "gh"}},
        {"TrimRightAtColumnZero", {"abc"}, [](MultiLineSender& s) { s.trimRight(0, {}); }, {"abc"}},
        // Columns count characters: a Cyrillic letter is two bytes, an emoji two columns.
        {"CutLeftCyrillic", {"Привет мир", "ab"}, [](MultiLineSender& s) { s.cutLeft(3); }, {"вет мир", ""}},
        {"CutRightEmoji", {"😀😀x", "abcdef"}, [](MultiLineSender& s) { s.cutRight(4); }, {"😀😀", "abcd"}},
        {"TrimRightCyrillic", {"абвгд"}, [](MultiLineSender& s) { s.trimRight(2, {}); }, {"аб", "вг", "д"}},
        {"Brackets", {"word"}, [](MultiLineSender& s) { s.putIntoBrackets(); }, {"\"word\""}},
        {"Undo",
         {"\x03"
          "04a",
          "b"},
         [](MultiLineSender& s) {
             // One undo after two tools gives back the lines as they were before both.
             s.cutLeft(1);
             s.putIntoBrackets();
             s.undo();
         },
         {"\x03"
          "04a",
          "b"}},
    };
    for (const Case& c : cases) {
        // The send callback is empty; the tools never send.
        MultiLineSender sender(c.lines, {});
        c.tool(sender);
        EXPECT_EQ(sender.lines(), c.result) << c.name;
    }
}

// A trailing newline adds no empty line, an inner empty line is kept, and empty text gives no
// lines.
TEST(MultiLineSender, LinesOfAnEditorsText) {
    EXPECT_EQ(MultiLineSender::linesOfText(""), QList<QByteArray>{});
    EXPECT_EQ(MultiLineSender::linesOfText("a\nb\n"), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(MultiLineSender::linesOfText("a\n\nb"), (QList<QByteArray>{"a", "", "b"}));
}

TEST(MultiLineSender, StatusAndCommands) {
    MultiLineSender sender({"ab", "cde"}, {});
    EXPECT_EQ(sender.statusText(), "There are 2 lines (9 bytes)");
    sender.setLines({"hello", "/quit", "x /y"});
    // Only a line that starts with "/" counts as a command; "x /y" does not.
    EXPECT_EQ(sender.commandLines(), QList<int>{1});
    // A custom format gets the line count and then the byte count; the third "%s" is left empty.
    EXPECT_EQ(sender.statusText("%s|%s|%s"), "3|20|");
}

TEST(MultiLineSender, SendsInOrderAtItsPaceFromATimer) {
    QList<QByteArray> sent;
    // The empty line is still sent; with colours disabled, the \x02 around "two" is stripped.
    MultiLineSender sender({"one", "\x02two\x02", "", "three"}, [&](const QByteArray& line) { sent.append(line); });
    // The default pause is 1500 ms; setSpeed clamps 99 to kMaxSpeed, where the pause is 0.
    EXPECT_EQ(sender.pauseMs(), 1500);
    sender.setSpeed(99);
    EXPECT_EQ(sender.speed(), MultiLineSender::kMaxSpeed);
    EXPECT_EQ(sender.pauseMs(), 0);
    sender.setColoursDisabled(true);
    bool finished = false;
    QObject::connect(&sender, &MultiLineSender::finished, [&] { finished = true; });
    sender.start();
    EXPECT_TRUE(sent.isEmpty()) << "nothing is sent inside start()";
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(sent, (QList<QByteArray>{"one", "two", "", "three"}));
}

TEST(MultiLineSender, StopEndsTheSending) {
    QList<QByteArray> sent;
    MultiLineSender sender({"one", "two", "three"}, [&](const QByteArray& line) { sent.append(line); });
    sender.setSpeed(39); // 50 ms between lines
    sender.start();
    ASSERT_TRUE(waitFor([&] { return sent.size() == 1; }));
    // Waiting 200 ms, four times the pause, shows that nothing follows the stop.
    sender.stop();
    spinEventLoop(200);
    EXPECT_EQ(sent, QList<QByteArray>{"one"});
    EXPECT_FALSE(sender.isSending());
}

// The dialog closes while a line is on its way (the line itself may close
// it, as a QUIT does): that line goes whole, and nothing after it.
TEST(MultiLineSender, AStopDuringALineLetsItFinishAndSendsNoMore) {
    QList<QByteArray> sent;
    MultiLineSender* self = nullptr;
    // The callback stops the sender in the middle of its own call; self is filled in after
    // construction because the lambda cannot name sender before it exists.
    MultiLineSender sender({"one", "two", "three"}, [&](const QByteArray& line) {
        sent.append(line + " begun");
        self->stop();
        sent.append(line + " done");
    });
    self = &sender;
    sender.setSpeed(MultiLineSender::kMaxSpeed);
    int finished = 0;
    QObject::connect(&sender, &MultiLineSender::finished, [&] { ++finished; });
    sender.start();
    spinEventLoop(200);
    EXPECT_EQ(sent, (QList<QByteArray>{"one begun", "one done"}));
    // finished comes exactly once, even though stop ran inside the send.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(sender.isSending());
}

} // namespace
