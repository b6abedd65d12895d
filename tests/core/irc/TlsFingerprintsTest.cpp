/*
 * Checks that a SHA-256 certificate digest is found in a comma-separated fingerprint list
 * regardless of case, colons or blanks, and that partial, overlong, different or empty entries do
 * not match.
 */
#include "irc/TlsFingerprints.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

TEST(TlsFingerprints, ListedIgnoringCaseSeparatorsAndBlanks) {
    const QByteArray digest = QCryptographicHash::hash("certificate", QCryptographicHash::Sha256);
    const QByteArray hex = digest.toHex();
    const QByteArray display = TlsFingerprints::display(digest);
    struct Case {
        QByteArray list;
        bool listed;
    };
    const Case cases[] = {
        {hex, true},
        {hex.toUpper(), true},
        {display, true},
        {display.toLower(), true},
        {"00ff," + display, true},
        {" 00ff , " + hex + " ,", true},
        {"", false},
        {",", false},
        {hex.left(hex.size() - 1), false},
        {hex + "00", false},
        {QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TlsFingerprints::isListed(c.list, digest), c.listed) << c.list.constData();
    // A missing certificate matches nothing, not even an empty entry.
    EXPECT_FALSE(TlsFingerprints::isListed(",,", QByteArray()));
}

TEST(TlsFingerprints, DisplayIsColonSeparatedUpperCaseHex) {
    // Each byte becomes two upper-case hex digits, and the pairs are joined by colons.
    EXPECT_EQ(TlsFingerprints::display(QByteArray::fromHex("0aff10")), "0A:FF:10");
}

} // namespace
