#include "options/OptionsModel.h"
#include "config/LanguageTexts.h"
#include "config/Settings.h"
#include "output/ColourClass.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

Settings twoSchemes() {
    Settings s;
    ColorScheme preset = Settings::defaultColorScheme();
    preset[19] = "Night";
    preset[1] = "00";
    s.colorSchemeList = {Settings::defaultColorScheme(), preset};
    s.activeScheme = s.colorSchemeList.first();
    return s;
}

TEST(OptionsModel, StartPageIsTheLastOneButNeverColors) {
    struct Case {
        int last;
        bool soundSetup;
        int page;
    };
    const Case cases[] = {
        {OptionsModel::IrcPage, false, OptionsModel::IrcPage},
        {OptionsModel::ColorsPage, false, OptionsModel::ConnectPage},
        {OptionsModel::SecurityPage, false, OptionsModel::SecurityPage},
        {OptionsModel::MiscPage, true, OptionsModel::SoundsPage},
        {-1, false, OptionsModel::ConnectPage},
        {42, false, OptionsModel::ConnectPage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OptionsModel::startPage(c.last, c.soundSetup), c.page) << c.last;
}

TEST(OptionsModel, NumericEditsKeepNumbersAndOkUsesTheValuesALoadWouldKeep) {
    struct TextCase {
        QByteArray typed;
        QByteArray kept;
    };
    const TextCase texts[] = {{"120", "120"}, {"", ""}, {"12a", ""}, {"-1", ""}, {"007", "007"}};
    for (const TextCase& c : texts)
        EXPECT_EQ(OptionsModel::numericEditText(c.typed), c.kept) << c.typed.constData();

    Settings live;
    LanguageTexts language;
    OptionsModel model(live, language, true, false);
    struct ValueCase {
        QByteArray text;
        int ping;
        int autoaway;
        int hintDelay;
    };
    const ValueCase values[] = {
        {"30", 30, 30, 30}, {"0", 60, 10, 7}, {"", 60, 10, 7}, {"abc", 60, 10, 7}, {"150", 150, 150, 7},
    };
    for (const ValueCase& c : values) {
        SCOPED_TRACE(c.text.constData());
        model.extras().pingTime = c.text;
        model.extras().autoawayTime = c.text;
        model.extras().hintDelay = c.text;
        EXPECT_EQ(model.pingTimeValue(), c.ping);
        EXPECT_EQ(model.autoawayTimeValue(), c.autoaway);
        EXPECT_EQ(model.hintDelayValue(), c.hintDelay);
    }

    model.extras().pingTime = "90";
    EXPECT_EQ(model.pingCaption(), "Ping server every 90 seconds");
    model.extras().autoawayTime = "";
    EXPECT_EQ(model.autoawayCaption(), "Enable after  minutes");
    QList<QByteArray> entries(50, "x");
    entries[49] = "Ping every %s s";
    language.setSection("Options", entries);
    EXPECT_EQ(model.pingCaption(), "Ping every 90 s");
    EXPECT_EQ(model.autoawayCaption(), "Enable after  minutes") << "entry 106 is not there";
}

TEST(OptionsModel, EmptyIdentityFieldsGetRandomValuesAtOk) {
    Settings live;
    LanguageTexts language;
    QRandomGenerator random(7);
    OptionsModel model(live, language, true, false, &random);
    model.values().nickname.clear();
    model.values().email = "me@example.org";
    model.values().realName.clear();
    model.fillEmptyIdentity();
    EXPECT_GE(model.values().nickname.size(), 4);
    EXPECT_TRUE(model.values().nickname.at(0) >= 'A' && model.values().nickname.at(0) <= 'Z');
    EXPECT_EQ(model.values().email, "me@example.org");
    EXPECT_TRUE(model.values().realName.contains(' '));
}

TEST(OptionsModel, SampleHoldsTheClassNamesInThreeColumns) {
    const QList<QByteArray> lines = OptionsModel::sampleLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(), "Text" + QByteArray(11, ' ') + "Kick" + QByteArray(11, ' ') + "Topic");
    for (const QByteArray& line : lines) {
        for (const QByteArray& word : line.simplified().split(' '))
            EXPECT_TRUE(OptionsModel::entryOfWord(word).has_value()) << word.constData();
    }
    EXPECT_EQ(OptionsModel::entryOfWord("Text"), 1);
    EXPECT_EQ(OptionsModel::entryOfWord("Kick"), 7);
    EXPECT_EQ(OptionsModel::entryOfWord("text"), std::nullopt);
}

TEST(OptionsModel, PaletteClicksEditTheFirstSchemeOnly) {
    Settings live = twoSchemes();
    live.colorSchemeActive = 1;
    LanguageTexts language;
    OptionsModel model(live, language, true, false);
    EXPECT_EQ(model.schemeIndex(), 1);
    EXPECT_EQ(model.shownScheme()[19], "Night");
    EXPECT_FALSE(model.areColoursTouched());
    EXPECT_EQ(model.colourCaption("Colors"), "Colors");

    // No entry chosen yet: the click switches the scheme and changes nothing.
    EXPECT_TRUE(model.paletteClicked(4));
    EXPECT_TRUE(model.areColoursTouched());
    EXPECT_EQ(model.schemeIndex(), 0);
    EXPECT_EQ(model.editedScheme(), Settings::defaultColorScheme());

    model.chooseWord("Kick");
    EXPECT_EQ(model.colourCaption("Colors"), "Colors - Kick");
    EXPECT_FALSE(model.paletteClicked(7));
    EXPECT_EQ(model.editedScheme()[7], "07");
    model.chooseWord("");
    EXPECT_EQ(model.colourCaption("Colors"), "Colors - Background");
    model.paletteClicked(12);
    EXPECT_EQ(model.editedScheme()[0], "12");
    EXPECT_EQ(model.shownScheme(), model.editedScheme());
    // The stored schemes are untouched until OK.
    EXPECT_EQ(live.colorSchemeList.first(), Settings::defaultColorScheme());
}

TEST(OptionsModel, SoundChangesAreLiveAndCancelOrAnEndWithoutOkPutsThemBack) {
    Settings live;
    live.enableSound = true;
    live.soundVolume = 80;
    live.sounds[2] = "snd\\old.wav";
    LanguageTexts language;
    {
        OptionsModel model(live, language, true, false);
        EXPECT_FALSE(live.enableSound) << "event sounds are muted while the dialog is open";
        EXPECT_TRUE(model.values().enableSound);
        EXPECT_EQ(OptionsModel::positionOfVolume(live.soundVolume), 20);
        model.setSoundFile(2, "/home/me/new.ogg");
        model.setVolumeFromPosition(60);
        EXPECT_EQ(live.sounds[2], "/home/me/new.ogg");
        EXPECT_EQ(live.soundVolume, 40);
        model.cancel();
        EXPECT_TRUE(live.enableSound);
        EXPECT_EQ(live.sounds[2], "snd\\old.wav");
        EXPECT_EQ(live.soundVolume, 80);
    }
    {
        // The program ends with the dialog open.
        OptionsModel model(live, language, true, false);
        model.setSoundFile(2, "");
    }
    EXPECT_TRUE(live.enableSound);
    EXPECT_EQ(live.sounds[2], "snd\\old.wav");
}

TEST(OptionsModel, SoundButtonShowsAShortenedPathOrNoSound) {
    const QByteArray longPath = "/home/someone/" + QByteArray(40, 'a') + "/sounds/" + QByteArray(20, 'b') + ".wav";
    EXPECT_EQ(OptionsModel::shortenedPath(longPath), longPath.left(27) + "...." + longPath.right(30));
    EXPECT_EQ(OptionsModel::shortenedPath(longPath).size(), 61);
    const QByteArray sixty(60, 'x');
    EXPECT_EQ(OptionsModel::shortenedPath(sixty), sixty);

    Settings live;
    live.sounds[0] = "snd\\join.wav";
    LanguageTexts language;
    OptionsModel model(live, language, true, false);
    EXPECT_EQ(model.soundCaption(0), "snd\\join.wav");
    EXPECT_EQ(model.soundCaption(1), "No Sound");
    EXPECT_EQ(model.soundCaption(99), "No Sound");
}

TEST(OptionsModel, StartupCommandsAreLinesWithoutAnEmptyLastOne) {
    Settings live;
    live.autoexec = {"/join #a", "/msg nickserv identify x"};
    LanguageTexts language;
    OptionsModel model(live, language, true, false);
    EXPECT_EQ(model.extras().commands, "/join #a\n/msg nickserv identify x");
    model.extras().commands = "/join #a\r\n\r\n/away\n";
    EXPECT_EQ(model.commandLines(), (QList<QByteArray>{"/join #a", "", "/away"}));
    EXPECT_EQ(model.commandsTooLong(), 0);
    model.extras().commands = QByteArray(600, 'x') + "\n" + QByteArray(600, 'y');
    EXPECT_EQ(model.commandsTooLong(), 1);
}

TEST(OptionsModel, WithoutTlsTheSslBoxIsOff) {
    Settings live;
    live.useSSL = true;
    LanguageTexts language;
    OptionsModel model(live, language, false, false);
    EXPECT_FALSE(model.values().useSSL);
}

} // namespace

namespace {
int indexOfName(const QList<QByteArray>& names, const QByteArray& name) {
    return int(names.indexOf(name));
}
} // namespace

TEST(OptionsModel, BuiltInSchemesFollowTheFilesOwnAndAreNeverOfferedTwice) {
    LanguageTexts language;
    {
        Settings live = twoSchemes();
        OptionsModel model(live, language, true, false);
        const QList<QByteArray> names = model.schemeNames();
        ASSERT_EQ(names.size(), 4);
        EXPECT_EQ(names.mid(0, 2), (QList<QByteArray>{"Quorvel", "Night"}));
        const int dark = indexOfName(names, "Quorvel Dark");
        ASSERT_GE(dark, 2);
        EXPECT_EQ(model.chosenBuiltInScheme(), nullptr);
        model.selectScheme(dark);
        ASSERT_NE(model.chosenBuiltInScheme(), nullptr);
        EXPECT_EQ(model.shownScheme()[SchemeNameEntry], "Quorvel Dark");
        // A palette click edits the first scheme, whatever was shown.
        model.paletteClicked(3);
        EXPECT_EQ(model.chosenBuiltInScheme(), nullptr);
        EXPECT_EQ(model.shownScheme()[SchemeNameEntry], "Quorvel");
    }
    {
        // The file already holds the dark one (chosen at an earlier OK).
        Settings live = twoSchemes();
        ColorScheme kept = live.colorSchemeList.first();
        kept[SchemeNameEntry] = "Quorvel Dark";
        live.colorSchemeList.append(kept);
        OptionsModel model(live, language, true, false);
        EXPECT_EQ(model.schemeNames().count("Quorvel Dark"), 1);
        model.selectScheme(indexOfName(model.schemeNames(), "Quorvel Dark"));
        EXPECT_EQ(model.chosenBuiltInScheme(), nullptr) << "the file's own copy is used";
    }
    {
        // A file at its limit of schemes gets no more.
        Settings live;
        for (int i = 0; i < 50; ++i)
            live.colorSchemeList.append(Settings::defaultColorScheme());
        OptionsModel model(live, language, true, false);
        EXPECT_EQ(model.schemeNames().size(), 50);
    }
}
