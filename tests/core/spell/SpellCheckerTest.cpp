#include "spell/SpellChecker.h"

#include "config/SettingsPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

static void PrintTo(const SpellChecker::Range& r, std::ostream* out) {
    *out << '[' << r.start << ", +" << r.length << ']';
}

namespace {

bool haveDictionary(const QString& name) {
    for (const QString& folder : SpellChecker::systemFolders()) {
        if (QFileInfo::exists(folder + u'/' + name + QStringLiteral(".dic")))
            return true;
    }
    return false;
}

QList<QByteArray> textOf(const QByteArray& line, const QList<SpellChecker::Range>& ranges) {
    QList<QByteArray> out;
    for (const SpellChecker::Range& r : ranges)
        out.append(line.mid(r.start, r.length));
    return out;
}

// Built once: the Russian dictionary takes a while to read.
class SpellCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_checker = new SpellChecker; }
    static void TearDownTestSuite() {
        delete s_checker;
        s_checker = nullptr;
    }
    void SetUp() override {
        if (!haveDictionary(QStringLiteral("en_US")) || !haveDictionary(QStringLiteral("ru_RU")))
            GTEST_SKIP() << "needs hunspell-en-us and hunspell-ru";
    }
    static SpellChecker* s_checker;
};
SpellChecker* SpellCheckerTest::s_checker = nullptr;

TEST_F(SpellCheckerTest, MarksTheMisspeltWordsOfBothLanguagesAndSuggests) {
    // Not "мирр": that is the genitive plural of "мирра", and the dictionary knows it.
    const QByteArray line = "helo wrold привет мирь";
    EXPECT_EQ(textOf(line, s_checker->misspelt(line)), (QList<QByteArray>{"helo", "wrold", "мирь"}));
    const struct {
        QByteArray word;
        QByteArray expected;
    } cases[] = {{"helo", "hello"}, {"wrold", "world"}, {"мирь", "мир"}};
    for (const auto& c : cases) {
        const QList<QByteArray> suggested = s_checker->suggestions(c.word);
        EXPECT_TRUE(suggested.contains(c.expected)) << c.word.constData();
        EXPECT_LE(suggested.size(), SpellChecker::kMaxSuggestions);
    }
}

TEST_F(SpellCheckerTest, NeverMarked) {
    const QSet<QByteArray> nicks = {"Zorgleb"};
    const SpellWords::NickTest isNick = [&](QByteArrayView v) { return nicks.contains(v.toByteArray()); };
    const struct {
        const char* name;
        QByteArray line;
    } cases[] = {
        {"nick of the channel", "Zorgleb: hi"},
        {"channel", "#qwrtzpx"},
        {"address", "https://x.y/z"},
        {"www address", "www.example.com"},
        {"e-mail", "qwrtz@example.com"},
        {"word with digits", "word2 qwrtz9"},
        {"colour parameters", "\x03"
                              "04,12text"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(s_checker->misspelt(c.line, isNick).isEmpty()) << c.name;
    // The same nick is a misspelling where no one has it.
    EXPECT_EQ(s_checker->misspelt("Zorgleb: hi").size(), 1);
}

TEST_F(SpellCheckerTest, CheckingAgainLooksUpOnlyNewWords) {
    SpellChecker checker;
    checker.misspelt("the quick brown fox");
    const int first = checker.lookups();
    EXPECT_EQ(first, 4);
    checker.misspelt("the quick brown fox jumpz");
    EXPECT_EQ(checker.lookups(), first + 1);
}

TEST_F(SpellCheckerTest, AddedWordsAreAcceptedAndKeptAcrossRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = SettingsPaths::personalWordsFile(dir.filePath(QStringLiteral("quorvel.ini")));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("quorvel.words"));
    {
        SpellChecker checker;
        checker.setPersonalWordFile(file);
        ASSERT_EQ(checker.misspelt("Quorvel сабж").size(), 2);
        EXPECT_TRUE(checker.addWord("Quorvel"));
        EXPECT_TRUE(checker.addWord("сабж"));
        EXPECT_TRUE(checker.addWord("Quorvel")) << "a second time is no error";
        EXPECT_TRUE(checker.misspelt("Quorvel сабж").isEmpty());
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "Quorvel\nсабж\n");

    // Read before the dictionaries open on their thread, as at a start.
    SpellChecker next;
    next.setPersonalWordFile(file);
    next.prepare();
    EXPECT_TRUE(next.misspelt("Quorvel сабж").isEmpty());
    EXPECT_EQ(next.misspelt("Qworvel").size(), 1);
}

TEST(SpellChecker, WithoutDictionariesNothingIsMarked) {
    QTemporaryDir empty;
    SpellChecker checker({empty.path()});
    EXPECT_FALSE(checker.hasDictionaries());
    EXPECT_TRUE(checker.misspelt("helo wrold мирр").isEmpty());
    EXPECT_TRUE(checker.suggestions("helo").isEmpty());
}

TEST(SpellChecker, PersonalListFileRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.words"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one\r\n\r\ntwo\none\nthree"); // by hand: CRLF, a blank, a repeat, no last LF
    file.close();
    PersonalWordList list;
    list.load(path);
    EXPECT_EQ(list.words(), (QList<QByteArray>{"one", "two", "three"}));
    EXPECT_TRUE(list.add("four"));
    EXPECT_FALSE(list.add("two\nlines"));
    EXPECT_FALSE(list.add(""));
    PersonalWordList again;
    again.load(path);
    EXPECT_EQ(again.words(), (QList<QByteArray>{"one", "two", "three", "four"}));
}

TEST(SpellChecker, RangesFollowAnEdit) {
    using R = SpellChecker::Range;
    const QByteArray before = "helo big wrold end";
    const QList<R> marks = {{0, 4}, {9, 5}};
    const struct {
        const char* name;
        QByteArray after;
        QList<R> expected;
    } cases[] = {
        {"typed between moves the later one", "helo xx big wrold end", {{0, 4}, {12, 5}}},
        {"typed right in front of a word drops it", "x helo big wrold end", {{11, 5}}},
        {"typed at a word's end drops it", "helox big wrold end", {{10, 5}}},
        {"typed at the end keeps both", "helo big wrold end!", {{0, 4}, {9, 5}}},
        {"a word replaced", "helo big world end", {{0, 4}}},
        {"Cyrillic moves by bytes", "helo мир big wrold end", {{0, 4}, {16, 5}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpellChecker::shiftedRanges(before, c.after, marks), c.expected) << c.name;
}

} // namespace
