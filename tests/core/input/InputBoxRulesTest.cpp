#include "input/InputBoxRules.h"
#include "ClientFolder.h"
#include "app/Client.h"
#include "output/WindowRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(InputBox, TypedServersAndTargetsAreCheckedFirst) {
    struct ServerCase {
        QByteArray typed;
        QByteArray entry;
    };
    const ServerCase servers[] = {
        {"  irc.example.net  ", "irc.example.net:6667"},
        {"irc.example.net:7000", "irc.example.net:7000"},
        {"irc.example.net:0", ""},
        {"irc.example.net:x", ""},
        {"irc.example.net:65536", ""},
        {"", ""},
    };
    for (const ServerCase& c : servers)
        EXPECT_EQ(InputBoxRules::serverEntry(c.typed), c.entry) << c.typed.constData();

    struct TargetCase {
        QByteArray typed;
        std::optional<QByteArray> target;
    };
    const TargetCase targets[] = {
        {"#chat", "#chat"},         {"  bob \r\n", "bob"},       {QByteArray("bo\0b", 4), "bob"},
        {"bob\r\nQUIT", "bobQUIT"}, {"two words", std::nullopt}, {"", ""},
    };
    for (const TargetCase& c : targets)
        EXPECT_EQ(InputBoxRules::target(c.typed), c.target) << c.typed.constData();
}

TEST(InputBox, AServerBecomesActiveAndTheServerTabTakesItsHost) {
    ClientFolder folder("[Main]\r\nNickname=me\r\n[IRC-Servers]\r\nServerCount=2\r\nServer1=one.example:6667\r\n"
                        "Server2=IRC.Example.NET:6667\r\n");
    ASSERT_TRUE(folder.isValid());
    Client client;
    folder.load(client);
    Settings& s = client.settings();

    // The same entry in other letter case: chosen, nothing added.
    ASSERT_TRUE(InputBoxRules::submitServer(client, "irc.example.net"));
    EXPECT_EQ(s.servers.size(), 2);
    EXPECT_EQ(s.activeServer, 1);
    EXPECT_EQ(client.windows()->caption(0), "IRC.Example.NET");
    client.connectCommand(); // the attempt started; stop it again

    ASSERT_TRUE(InputBoxRules::submitServer(client, " new.example:7000 "));
    EXPECT_EQ(s.servers.last(), "new.example:7000");
    EXPECT_EQ(s.serverCount, 3);
    EXPECT_EQ(s.activeServer, 2);
    EXPECT_EQ(client.windows()->caption(0), "new.example");

    EXPECT_FALSE(InputBoxRules::submitServer(client, "bad.example:0"));
    EXPECT_EQ(s.servers.size(), 3);
    EXPECT_EQ(s.activeServer, 2);

    EXPECT_TRUE(InputBoxRules::submitTarget(client, "#news"));
    EXPECT_EQ(client.windows()->currentTarget(), "#news");
    EXPECT_FALSE(InputBoxRules::submitTarget(client, "#a b"));
    EXPECT_EQ(client.windows()->currentTarget(), "#news");
    EXPECT_TRUE(InputBoxRules::submitTarget(client, ""));
    EXPECT_EQ(client.windows()->currentTarget(), "");
}

} // namespace
