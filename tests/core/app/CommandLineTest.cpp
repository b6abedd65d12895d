// The switches are taken out of the command line wherever they stand; the
// words left keep their order, since the first names the settings file.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, SwitchesComeOutAndTheRestKeepsItsOrder) {
    struct Case {
        QStringList arguments;
        bool version;
        bool noPlugins;
        QStringList rest;
    };
    const Case cases[] = {
        {{}, false, false, {}},
        {{"work"}, false, false, {"work"}},
        {{"--no-plugins"}, false, true, {}},
        {{"--version"}, true, false, {}},
        {{"work", "--no-plugins", "home"}, false, true, {"work", "home"}},
        {{"--no-plugins", "work", "--version"}, true, true, {"work"}},
        // Only the exact words are switches; anything else is a settings name.
        {{"--No-Plugins", "-no-plugins", "--no-plugins=1", "--versions"},
         false,
         false,
         {"--No-Plugins", "-no-plugins", "--no-plugins=1", "--versions"}},
        {{"--no-plugins", "--no-plugins"}, false, true, {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.version(), c.version) << name;
        EXPECT_EQ(line.noPlugins(), c.noPlugins) << name;
        EXPECT_EQ(line.rest(), c.rest) << name;
    }
}

} // namespace
