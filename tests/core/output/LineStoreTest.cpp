#include "output/LineStore.h"

#include <gtest/gtest.h>

namespace {

OutputRun run(qsizetype start, qsizetype length, quint32 colour, int background = -1, bool bold = false,
              bool underline = false) {
    return OutputRun{start, length, colour, background, bold, underline};
}

// Lines whose every field must come back as it went in, including the odd
// values a packed form is tempted to round off.
TEST(LineStore, GivesBackEveryLineAsAppended) {
    struct Case {
        const char* what;
        OutputLine line;
    };
    const Case cases[] = {
        {"empty line", OutputLine{"", {}, {}}},
        {"text without runs", OutputLine{"no runs at all", {}, {}}},
        {"one run over the whole line", OutputLine{"hello", {run(0, 5, 0x000000)}, {}}},
        {"runs with bold, underline and backgrounds",
         OutputLine{"[12:00] <bob> red on black bold",
                    {run(0, 8, 0x7F0000), run(8, 6, 0x00007F, -1, true), run(14, 11, 0xFF0000, 0x000000),
                     run(25, 5, 0xFFFFFF, 0xFFFFFF, true, true)},
                    {}}},
        {"a gap between runs and a run before the previous end",
         OutputLine{"0123456789", {run(2, 3, 0x010203), run(7, 3, 0x040506), run(1, 1, 0x070809)}, {}}},
        {"colours with an alpha byte and an odd background",
         OutputLine{"ab", {run(0, 1, 0xFF123456u, 0x7FFFFFFF), run(1, 1, 0x00ABCDEF, -5)}, {}}},
        {"long positions", OutputLine{QByteArray(70000, 'x'), {run(0, 300, 1), run(300, 69700, 2, 3)}, {}}},
        {"UTF-8 text with pictures",
         OutputLine{"[12:00] <ann> привет :-) 😀 :-(",
                    {run(0, 41, 0x123456)},
                    {OutputPicture{27, 3, 0}, OutputPicture{36, 3, 21}, OutputPicture{0, 0, -1}}}},
    };
    LineStore store;
    for (const Case& c : cases)
        store.append(c.line);
    ASSERT_EQ(store.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < store.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(store.text(i), c.line.text);
        EXPECT_EQ(store.runs(i), c.line.runs);
        EXPECT_EQ(store.pictures(i), c.line.pictures);
        EXPECT_EQ(store.hasPictures(i), !c.line.pictures.isEmpty());
        EXPECT_EQ(store[i], c.line);
    }
    qsizetype walked = 0;
    for (const OutputLine& line : store)
        EXPECT_EQ(line, cases[walked++].line);
    EXPECT_EQ(walked, store.size());
}

// Thousands of lines fill many blocks, and a line bigger than a block gets
// one of its own; every line stays where the index says, and what was read
// before later appends still reads the same.
TEST(LineStore, LinesAcrossBlocksStayPut) {
    LineStore store;
    const auto lineNumber = [](int i) {
        const QByteArray text = "<nick" + QByteArray::number(i % 97) + "> line " + QByteArray::number(i) +
                                (i == 2500 ? QByteArray(3 * LineStore::kBlockSize, 'z') : QByteArray());
        return OutputLine{text, {run(0, 7, quint32(i)), run(7, text.size() - 7, 0xABCDEF, i % 3 ? -1 : 0x00FF00)}, {}};
    };
    store.append(lineNumber(0));
    const QByteArrayView first = store.text(0);
    constexpr int kLines = 5000;
    for (int i = 1; i < kLines; ++i)
        store.append(lineNumber(i));
    EXPECT_GT(store.bytesHeld(), 3 * LineStore::kBlockSize);
    EXPECT_EQ(first, lineNumber(0).text) << "blocks never move";
    for (int i = 0; i < kLines; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(store.at(i), lineNumber(i));
    }
    EXPECT_EQ(store.back(), lineNumber(kLines - 1));
}

TEST(LineStore, ClearGivesTheMemoryBack) {
    LineStore store;
    for (int i = 0; i < 20000; ++i)
        store.append(OutputLine{"some line of chat " + QByteArray::number(i), {run(0, 5, 1)}, {}});
    EXPECT_GT(store.bytesHeld(), 0);
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.bytesHeld(), 0);
    store.append(OutputLine{"after", {run(0, 5, 2)}, {}});
    EXPECT_EQ(store.at(0), (OutputLine{"after", {run(0, 5, 2)}, {}}));
}

// What a window of chat lines costs beyond their text: the index entry, the
// record's header and a few bytes per run. The lists of an OutputLine cost
// some 400 bytes for the same line.
TEST(LineStore, ChatLineCostsLittleMoreThanItsText) {
    LineStore store;
    constexpr int kLines = 10000;
    qsizetype textBytes = 0;
    for (int i = 0; i < kLines; ++i) {
        const QByteArray text = "[12:34:56] <user" + QByteArray::number(i % 1000) +
                                "> Привет, как дела? 😀 bold see "
                                "http://example.org/" +
                                QByteArray::number(i);
        textBytes += text.size();
        store.append(OutputLine{text,
                                {run(0, 11, 0x000000), run(11, 10, 0x00007F), run(21, 30, 0xFF0000, 0x000000),
                                 run(51, 5, 0x000000, -1, true), run(56, text.size() - 56, 0x000000)},
                                {}});
    }
    const double overhead = double(store.bytesHeld() - textBytes) / kLines;
    EXPECT_LT(overhead, 64.0) << "bytes per line beyond the text";
}

} // namespace
