/*
 * Tests LineReader, which cuts appended byte chunks into lines and hands them one by one to a line
 * handler from the event loop. Collector pairs a reader with a handler that records lines, and
 * settles until nothing is being handled. The cases cover where lines are cut, including pieces
 * capped at kMaxLineLength, and handling in batches that let timers run. They also check that a
 * handler is never re-entered, that a throwing handler loses only its own line, and how endOfInput
 * and clear end or drop the work that waits.
 */
#include "irc/LineReader.h"

#include "WaitFor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Collector {
    LineReader reader;
    QList<QByteArray> lines;
    Collector() {
        reader.setLineHandler([this](const QByteArray& line) { lines.append(line); });
    }
    // Lets the reader work until it has nothing left it can hand on.
    void settle() {
        // Waits up to a second for the handler to go idle, then spins the event loop a little
        // longer so a batch queued after the last one also gets its turn.
        waitFor([this] { return !reader.isHandling(); }, 1000);
        spinEventLoop(20);
    }
};

TEST(LineReader, CuttingRules) {
    // kMaxLineLength is 16,384, as the case names show; a run of bytes longer than that is handed
    // on in pieces of that size.
    const QByteArray x16k(LineReader::kMaxLineLength, 'x');
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QList<QByteArray> lines;
    };
    // For 20,000 bytes the first 16,384 leave as one piece and the other 3,616 leave when the LF
    // arrives. In the last case the CR is byte 16,384 and ends a piece, so it stays in the line
    // because no LF follows it there.
    const Case cases[] = {
        {"CR LF ends a line", {"PING :x\r\n"}, {"PING :x"}},
        {"a lone LF ends a line", {"a\nb\n"}, {"a", "b"}},
        {"a CR inside stays", {"a\rb\r\n"}, {"a\rb"}},
        {"only one CR before LF goes", {"a\r\r\n"}, {"a\r"}},
        {"empty lines are skipped", {"\r\n\n\r\nz\n\n"}, {"z"}},
        {"a line split over chunks", {"PI", "NG :x\r", "\n"}, {"PING :x"}},
        {"no LF yet, nothing handed on", {"PING :x"}, {}},
        {"NUL bytes are kept", {QByteArray("a\0b\n", 4)}, {QByteArray("a\0b", 3)}},
        {"20,000 bytes without LF", {QByteArray(20000, 'x') + "\n"}, {x16k, QByteArray(3616, 'x')}},
        {"20,000 bytes, LF later", {QByteArray(20000, 'x'), "\r\n"}, {x16k, QByteArray(3616, 'x')}},
        {"exactly 16,384 bytes and CR LF", {x16k + "\r\n"}, {x16k}},
        {"16,385 bytes and LF", {x16k + "y\n"}, {x16k, "y"}},
        {"a piece keeps a CR at its end", {x16k.left(16383) + "\r" + "tail\n"}, {x16k.left(16383) + "\r", "tail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collector collector;
        // Settling after every chunk proves that a line split over chunks is handed on only once
        // its LF has come, not piece by piece.
        for (const QByteArray& chunk : c.chunks) {
            collector.reader.append(chunk);
            collector.settle();
        }
        EXPECT_EQ(collector.lines, c.lines);
    }
}

TEST(LineReader, OneMebibyteWithoutLineFeedComesInPiecesAndLetsTheEventLoopRun) {
    Collector collector;
    collector.reader.setLineHandler([&](const QByteArray& line) {
        collector.lines.append(line);
        QThread::usleep(500); // a handler that takes its time, like a busy window
    });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A zero-interval timer counts how often the event loop got to run while the reader worked
    // through the mebibyte.
    ticker.start(0);
    // 1,048,576 bytes make 64 pieces of 16,384; 63 of them are handed on at once.
    collector.reader.append(QByteArray(1024 * 1024, 'a'));
    // The last 16,384 bytes are not yet more than a line may hold: they wait
    // for what comes next.
    ASSERT_TRUE(waitFor([&] { return collector.lines.size() == 63; }, 10000));
    ticker.stop();
    // 63 lines at half a millisecond each span several batches.
    EXPECT_GE(ticks, 3);
    collector.settle();
    EXPECT_EQ(collector.lines.size(), 63);
    // The CR LF ends the 16,384 bytes that were held back and makes the 64th line; it adds no
    // empty line of its own.
    collector.reader.append("\r\n");
    collector.settle();
    ASSERT_EQ(collector.lines.size(), 64);
    for (const QByteArray& line : collector.lines)
        EXPECT_EQ(line, QByteArray(LineReader::kMaxLineLength, 'a'));
}

TEST(LineReader, NeverReentersWhileALineIsHandledAndKeepsOrder) {
    LineReader reader;
    QList<QByteArray> lines;
    // depth counts nested handler calls; deepest staying at 1 shows that the nested event loop did
    // not start the handler again.
    int depth = 0;
    int deepest = 0;
    reader.setLineHandler([&](const QByteArray& line) {
        ++depth;
        deepest = std::max(deepest, depth);
        lines.append(line);
        if (line == "first") {
            // Handling that waits inside (a delay, a dialog) runs the event
            // loop; more lines arrive meanwhile.
            QTimer::singleShot(10, [&] { reader.append("second\r\n"); });
            QTimer::singleShot(20, [&] { reader.append("third\r\n"); });
            QEventLoop wait;
            QTimer::singleShot(60, &wait, &QEventLoop::quit);
            // The nested loop runs for 60 ms, long enough for both timers to append. second and
            // third must still wait until this call returns, so first done comes before them.
            wait.exec();
            lines.append("first done");
        }
        --depth;
    });
    reader.append("first\r\n");
    ASSERT_TRUE(waitFor([&] { return lines.size() == 4; }, 2000));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(lines, QList<QByteArray>({"first", "first done", "second", "third"}));
}

TEST(LineReader, AnExceptionCostsOnlyItsLine) {
    Collector collector;
    collector.reader.setLineHandler([&](const QByteArray& line) {
        // The exception leaves the handler and must not stop the reader: both bad lines vanish and
        // the lines around them still arrive in order.
        if (line.startsWith("bad"))
            throw std::runtime_error("cannot handle");
        collector.lines.append(line);
    });
    collector.reader.append("one\r\nbad\r\ntwo\r\nbad again\r\nthree\r\n");
    ASSERT_TRUE(waitFor([&] { return collector.lines.size() == 3; }, 1000));
    EXPECT_EQ(collector.lines, QList<QByteArray>({"one", "two", "three"}));
}

TEST(LineReader, EndOfInputHandlesTheRestThenFinishes) {
    Collector collector;
    QList<QByteArray> order;
    collector.reader.setLineHandler([&](const QByteArray& line) { order.append(line); });
    QObject::connect(&collector.reader, &LineReader::finished, [&] { order.append("finished"); });
    // The unterminated tail is dropped at end of input; only the two complete lines are handled
    // before finished is emitted.
    collector.reader.append("ERROR :Closing link\r\nNOTICE x\r\nunterminated");
    collector.reader.endOfInput();
    ASSERT_TRUE(waitFor([&] { return order.contains("finished"); }, 1000));
    EXPECT_EQ(order, QList<QByteArray>({"ERROR :Closing link", "NOTICE x", "finished"}));
    // Nothing is taken after the end.
    collector.reader.append("late\n");
    collector.settle();
    EXPECT_EQ(order.size(), 3);
}

TEST(LineReader, EndOfInputWhileALineIsHandledWaitsForIt) {
    LineReader reader;
    QList<QByteArray> order;
    reader.setLineHandler([&](const QByteArray& line) {
        order.append(line);
        if (line == "slow") {
            // endOfInput is called while after is still waiting, and finished may only come once
            // after has been handled too.
            reader.endOfInput();
            QEventLoop wait;
            QTimer::singleShot(30, &wait, &QEventLoop::quit);
            wait.exec();
        }
    });
    QObject::connect(&reader, &LineReader::finished, [&] { order.append("finished"); });
    reader.append("slow\r\nafter\r\n");
    ASSERT_TRUE(waitFor([&] { return order.contains("finished"); }, 1000));
    EXPECT_EQ(order, QList<QByteArray>({"slow", "after", "finished"}));
}

TEST(LineReader, ClearInsideTheHandlerDropsWhatWaits) {
    LineReader reader;
    QList<QByteArray> lines;
    reader.setLineHandler([&](const QByteArray& line) {
        lines.append(line);
        // clear drops b and c, which were already appended but not yet handled; later input is
        // still taken, as d shows.
        if (line == "stop")
            reader.clear();
    });
    reader.append("a\nstop\nb\nc\n");
    // Lines are handed on from the event loop, so the test has to spin it before looking.
    spinEventLoop(30);
    EXPECT_EQ(lines, QList<QByteArray>({"a", "stop"}));
    reader.append("d\n");
    spinEventLoop(30);
    EXPECT_EQ(lines, QList<QByteArray>({"a", "stop", "d"}));
}

} // namespace
