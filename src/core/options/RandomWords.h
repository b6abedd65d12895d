#pragma once

#include <QByteArray>

class QRandomGenerator;

// Pronounceable made-up words for a nickname, an e-mail address or a real
// name that the user did not give: each letter after the first follows the
// one before it as often as it does in English text.
class RandomWords {
public:
    // 4 to 8 lower-case letters.
    static QByteArray word(QRandomGenerator& random);
    // One word with its first letter in upper case.
    static QByteArray nickname(QRandomGenerator& random);
    // word@word.org
    static QByteArray email(QRandomGenerator& random);
    // Two capitalised words joined by a blank.
    static QByteArray realName(QRandomGenerator& random);

    // How often letter `next` follows letter `previous` ('a'..'z' as 0..25).
    static quint16 pairCount(int previous, int next);
    // The letter that follows `previous` for a draw `u` in [0, 1): the
    // non-zero counts of its row are walked in alphabetical order, each
    // taking its share of the row's total.
    static char nextLetter(int previous, double u);
};
