/*
 * Table tests for the host and port helpers. ParseHostPort turns a server entry into host:port or
 * an empty result. readDottedIPv4 reads a dotted address into four numbers. splitHostPort
 * separates a target into host and port.
 */
#include "irc/HostPort.h"

#include <gtest/gtest.h>

namespace {

TEST(HostPort, ParseHostPortNormalises) {
    struct Case {
        QByteArray in, out;
    };
    // A bare host gets 6667 and blanks around the entry are trimmed; a missing, zero or
    // non-numeric port empties the result.
    const Case cases[] = {
        {"irc", "irc:6667"},
        {"  irc:7000  ", "irc:7000"},
        {"irc:abc", ""},
        {"irc:0", ""},
        {"irc:", ""},
        {"", ""},
        {"   ", ""}, // only blanks names no host either
        {"10.0.0.1:6697", "10.0.0.1:6697"},
        {"irc.example.org", "irc.example.org:6667"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHostPort(c.in), c.out) << c.in.constData();
}

TEST(HostPort, DottedIPv4Reading) {
    struct Case {
        QByteArray text;
        bool address;
        IPv4Address value;
    };
    // Missing and empty parts read as 0, each part must be at most 255, and leading zeros are read
    // through. A leading blank, a letter or an all-zero result makes the text no address.
    const Case cases[] = {
        {"127.0.0.1", true, {127, 0, 0, 1}},
        {"10.1.2", true, {10, 1, 2, 0}}, // missing trailing numbers are 0
        {"10", true, {10, 0, 0, 0}},
        {"10..1", true, {10, 0, 1, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"256.1.1.1", false, {}},
        {"1.2.3.4.", false, {}}, // a fourth "." makes it no address
        {"1.2.3.4.5", false, {}},
        {"0.0.0.0", false, {}},
        {"", false, {}},
        {".", false, {}},
        {"irc.example.org", false, {}},
        {"1.2.3.x", false, {}},
        {" 1.2.3.4", false, {}},
        {"0001.2.3.4", true, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // Seeded with 9s and compared only when the read reports an address.
        IPv4Address value{9, 9, 9, 9};
        EXPECT_EQ(readDottedIPv4(c.text, &value), c.address) << c.text.constData();
        if (c.address) {
            EXPECT_EQ(value, c.value) << c.text.constData();
        }
    }
}

TEST(HostPort, SplitHostPortNeedsAUsablePort) {
    struct Case {
        QByteArray target;
        bool ok;
        QByteArray host;
        quint16 port;
    };
    // The port must lie in 1 to 65535 and the text must contain a colon; an empty host is
    // accepted.
    const Case cases[] = {
        {"irc.example.org:6667", true, "irc.example.org", 6667},
        {"irc:65535", true, "irc", 65535},
        {"irc:65536", false, {}, 0},
        {"irc:0", false, {}, 0},
        {"irc:-1", false, {}, 0},
        {"irc", false, {}, 0},
        {"", false, {}, 0},
        {"irc:7000:x", false, {}, 0}, // the port runs to the end of the text
        {":6667", true, "", 6667},
    };
    for (const auto& c : cases) {
        QByteArray host = "unchanged";
        quint16 port = 1;
        EXPECT_EQ(splitHostPort(c.target, &host, &port), c.ok) << c.target.constData();
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

} // namespace
