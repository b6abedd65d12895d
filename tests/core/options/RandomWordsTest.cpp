#include "options/RandomWords.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(RandomWords, ValuesHaveTheirShapes) {
    QRandomGenerator random(1234);
    const QRegularExpression nickname(QStringLiteral("^[A-Z][a-z]{3,7}$"));
    const QRegularExpression email(QStringLiteral("^[a-z]{4,8}@[a-z]{4,8}\\.org$"));
    const QRegularExpression realName(QStringLiteral("^[A-Z][a-z]{3,7} [A-Z][a-z]{3,7}$"));
    QSet<int> lengths;
    for (int i = 0; i < 500; ++i) {
        const QString nick = QString::fromLatin1(RandomWords::nickname(random));
        ASSERT_TRUE(nickname.match(nick).hasMatch()) << nick.toStdString();
        lengths.insert(int(nick.size()));
        const QString address = QString::fromLatin1(RandomWords::email(random));
        ASSERT_TRUE(email.match(address).hasMatch()) << address.toStdString();
        const QString name = QString::fromLatin1(RandomWords::realName(random));
        ASSERT_TRUE(realName.match(name).hasMatch()) << name.toStdString();
    }
    EXPECT_EQ(lengths, (QSet<int>{4, 5, 6, 7, 8}));
}

TEST(RandomWords, EachLetterFollowsItsPredecessorByItsShareOfTheRow) {
    for (int letter = 0; letter < 26; ++letter) {
        int total = 0;
        for (int next = 0; next < 26; ++next)
            total += RandomWords::pairCount(letter, next);
        EXPECT_GT(total, 0) << char('a' + letter) << " has no letter to follow it";
        // The whole range of draws gives letters of the row, nothing else.
        for (double u : {0.0, 0.25, 0.5, 0.75, 0.999999999}) {
            const char next = RandomWords::nextLetter(letter, u);
            EXPECT_GT(RandomWords::pairCount(letter, next - 'a'), 0);
        }
    }
    EXPECT_EQ(RandomWords::nextLetter('q' - 'a', 0.0), 'u');
    EXPECT_EQ(RandomWords::nextLetter('q' - 'a', 0.999), 'u');
    // The walk is in alphabetical order: the first share belongs to the
    // first letter with a count.
    int first = 0;
    while (RandomWords::pairCount('t' - 'a', first) == 0)
        ++first;
    EXPECT_EQ(RandomWords::nextLetter('t' - 'a', 0.0), char('a' + first));
    EXPECT_EQ(RandomWords::nextLetter('t' - 'a', 1.0), RandomWords::nextLetter('t' - 'a', 0.9999999));
}

} // namespace
