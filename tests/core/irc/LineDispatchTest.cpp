/*
 * Checks that LineDispatch, built on the harness's settings and handler, answers server lines and
 * sends what should be shown to a print callback together with a window name. Each dispatch call
 * builds a new LineDispatch around a lambda that records every window and text pair in printed.
 * The tests then read back what was shown there and what the harness sent.
 */
#include "irc/LineDispatch.h"

#include "HandlerHarness.h"

#include <gtest/gtest.h>

namespace {

class LineDispatchTest : public ::testing::Test {
protected:
    // One server entry makes the server window irc.example.net; the port after the colon is not
    // part of the window name.
    LineDispatchTest() { settings.servers = {"irc.example.net:6667"}; }

    void dispatch(const QByteArray& line) {
        // The dispatcher is a temporary made for each line, so whatever carries over between lines
        // has to live in harness or settings.
        LineDispatch(settings, harness.handler, [this](const QByteArray& window, const QByteArray& text) {
            printed << TMStr{window, text};
        }).dispatch(line);
    }

    HandlerHarness harness;
    Settings& settings = harness.settings;
    QList<QByteArray>& sent = harness.sent;
    QList<TMStr> printed;
};

TEST_F(LineDispatchTest, PingIsAnsweredAndNothingIsShown) {
    dispatch("PING :x");
    EXPECT_EQ(sent, QList<QByteArray>{"PONG :x"});
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(LineDispatchTest, NumericIsPrintedInTheServerWindow) {
    dispatch(":irc.example.net 001 me :Welcome");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].window, QByteArray("irc.example.net"));
    EXPECT_TRUE(printed[0].line.endsWith("Welcome")) << printed[0].line.constData();
}

TEST_F(LineDispatchTest, EveryEncodingArrivesAsUtf8) {
    struct Case {
        int encoding;
        QByteArray wire;
        QByteArray shown;
    };
    const Case cases[] = {
        {5, "\xd0\x9f\xd1\x80\xd0\xb8 \xf0\x9f\x98\x80", "При 😀"}, // UTF-8 as sent
        {0, "\xd0\x9f\xd1\x80\xd0\xb8 \xf0\x9f\x98\x80", "При 😀"}, // Plain keeps valid UTF-8 too
        {0, "\xcf\xf0\xe8", "При"},                                   // and reads the rest as Windows-1251
        {5, "\xcf\xf0\xe8", "При"},
        {2, "\xf0\xd2\xc9", "При"}, // KOI8-R
        {1, "\x8f\xe0\xa8", "При"}, // CP866
        {-2, "\xd0\x9f\xd1\x80\xd0\xb8", "При"}, // KOI8-R chosen, but the server said UTF8ONLY
    };
    for (const Case& c : cases) {
        // A negative encoding stands for its absolute value plus a UTF8ONLY announcement: -2 sets
        // encoding 2 and then feeds UTF8ONLY to the harness's support table before the line is
        // dispatched.
        settings.encoding = c.encoding < 0 ? -c.encoding : c.encoding;
        if (c.encoding < 0)
            harness.support.read005("UTF8ONLY");
        printed.clear();
        dispatch(":irc.example.net 001 me :" + c.wire);
        ASSERT_EQ(printed.size(), 1);
        EXPECT_TRUE(printed[0].line.endsWith(c.shown)) << c.encoding << " " << printed[0].line.toHex().constData();
    }
}

TEST_F(LineDispatchTest, OutputListIsPrintedOnlyWithMultipageMode) {
    harness.openChannel("#a", {"bob"});
    harness.openChannel("#b", {"bob"});
    dispatch(":bob!u@h QUIT :bye");
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].window, "#a");
    EXPECT_EQ(printed[1].window, "#b");

    printed.clear();
    harness.openChannel("#c", {"carol"});
    // With tabbed off, carol's QUIT is printed once in the server window rather than once per
    // channel she shares.
    settings.tabbed = false;
    dispatch(":carol!u@h QUIT :bye");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].window, "irc.example.net");
}

} // namespace
