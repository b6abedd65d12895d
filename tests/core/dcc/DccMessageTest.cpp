/*
 * Checks DccMessage on text from a peer: a question filled in once, and a DCC SEND offer parsed
 * into its fields.
 */
#include "dcc/DccMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(DccMessage, QuestionIsFilledInOnePass) {
    DccOffer offer;
    offer.nick = "%s%1";
    offer.fileName = "100%s.txt";
    offer.size = 2047;
    // Placeholders inside the nick and file name stay as plain text, and 2047 bytes, just under 2
    // KiB, show as 1 KB.
    EXPECT_EQ(DccMessage::question(DccMessage::kQuestionFormat, offer),
              "%s%1 attempts to send you the file '100%s.txt' (1 KB). Would you accept this?");
}

TEST(DccMessage, OfferAddressKeepsItsBitPattern) {
    const std::optional<DccOffer> offer = DccMessage::parseSend("f 3232235777 5000 10\x01", "bob");
    ASSERT_TRUE(offer);
    // 3232235777 is above 2^31, so the address text holds the same 32 bits read as signed:
    // 3232235777 - 2^32 = -1062731519.
    EXPECT_EQ(offer->address, "-1062731519");
    EXPECT_EQ(offer->ipv4(), 3232235777u); // 192.168.1.1
    EXPECT_EQ(offer->words(), (QList<QByteArray>{"f", "-1062731519", "5000", "10", "bob"}));
    // Sizes beyond 4 GiB are files too.
    EXPECT_EQ(DccMessage::parseSend("f 1 5000 8589934592", "bob")->size, 8589934592LL);
}

} // namespace
