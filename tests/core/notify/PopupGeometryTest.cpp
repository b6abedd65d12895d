#include "notify/PopupGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PopupGeometry, LongTextsAreCutTo255) {
    EXPECT_EQ(PopupGeometry::cutText(QByteArray(255, 'a')), QByteArray(255, 'a'));
    EXPECT_EQ(PopupGeometry::cutText(QByteArray(300, 'a')), QByteArray(252, 'a') + "...");
    EXPECT_EQ(PopupGeometry::cutText(QByteArray(300, 'a')).size(), 255);
    // Characters count: 255 Cyrillic letters (510 bytes) fit, 300 are cut between letters.
    const QByteArray zhe = QString(300, QChar(0x0436)).toUtf8();
    EXPECT_EQ(PopupGeometry::cutText(zhe.left(510)), zhe.left(510));
    EXPECT_EQ(PopupGeometry::cutText(zhe), zhe.left(2 * 252) + "...");
}

TEST(PopupGeometry, SizeFromTheTexts) {
    struct Case {
        QSize title, time;
        int body;
        QSize expected;
    };
    const Case cases[] = {
        {{40, 13}, {30, 13}, 13, {217, 38}},  // small texts: the least width
        {{200, 13}, {50, 13}, 13, {285, 38}}, // a long title widens it
        {{10, 13}, {0, 13}, 0, {217, 36}},    // never lower than 36
        {{10, 13}, {0, 13}, 60, {217, 85}},   // wrapped body
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupGeometry::size(c.title, c.time, c.body), c.expected);
}

TEST(PopupGeometry, PopupsPileUpFromTheBottomRightAndStartAgainAtTheTop) {
    const QRect work(0, 0, 1000, 300); // bottom edge y = 299
    const QSize size(217, 80);
    const int defaultHeight = 38;
    auto first = PopupGeometry::place(work, std::nullopt, defaultHeight, size);
    EXPECT_FALSE(first.closeAllFirst);
    EXPECT_EQ(first.rect, QRect(783, 220, 217, 80));
    auto second = PopupGeometry::place(work, first.rect.top(), defaultHeight, size);
    EXPECT_EQ(second.rect, QRect(783, 140, 217, 80));
    auto third = PopupGeometry::place(work, second.rect.top(), defaultHeight, size);
    EXPECT_EQ(third.rect, QRect(783, 60, 217, 80));
    // 60 - (38 + 4) is still inside; the next would not be.
    auto fourth = PopupGeometry::place(work, third.rect.top(), defaultHeight, size);
    EXPECT_FALSE(fourth.closeAllFirst);
    auto fifth = PopupGeometry::place(work, 30, defaultHeight, size);
    EXPECT_TRUE(fifth.closeAllFirst);
    EXPECT_EQ(fifth.rect, first.rect);
    // A work area that is not known counts as 640 x 480.
    EXPECT_EQ(PopupGeometry::place(QRect(), std::nullopt, defaultHeight, size).rect, QRect(423, 400, 217, 80));
}

} // namespace
