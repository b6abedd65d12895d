#include "RandomWords.h"

#include <QRandomGenerator>
#include <array>

namespace {

// Letter pairs inside the words of English texts: row = a letter, column = the
// letter after it.
constexpr std::array<std::array<quint16, 26>, 26> kPairs = {{
    {{0, 122, 216, 97, 0, 17, 139, 0, 116, 6, 40, 394, 139, 780, 0, 76, 7, 429, 218, 705, 52, 47, 22, 1, 126, 0}},  // a
    {{32, 0, 0, 1, 138, 0, 0, 0, 52, 35, 0, 206, 6, 0, 28, 2, 0, 19, 15, 2, 146, 0, 0, 0, 98, 0}},                  // b
    {{157, 0, 43, 0, 549, 1, 0, 189, 104, 0, 58, 119, 0, 0, 696, 0, 2, 19, 2, 273, 153, 0, 0, 0, 0, 0}},            // c
    {{69, 0, 0, 55, 420, 2, 7, 0, 392, 3, 0, 8, 0, 0, 183, 0, 0, 8, 17, 2, 62, 4, 5, 0, 8, 0}},                     // d
    {{170, 3, 293, 581, 132, 56, 56, 8, 80, 0, 0, 99, 124, 809, 10, 66, 59, 1061, 499, 83, 0, 63, 20, 141, 61, 0}}, // e
    {{29, 0, 0, 0, 70, 40, 0, 0, 175, 0, 0, 3, 0, 0, 273, 0, 0, 135, 2, 58, 26, 0, 0, 0, 40, 0}},                   // f
    {{80, 0, 0, 0, 203, 0, 15, 124, 65, 0, 0, 10, 2, 46, 5, 8, 0, 129, 4, 0, 15, 0, 0, 0, 0, 0}},                   // g
    {{336, 0, 0, 0, 1096, 0, 0, 0, 298, 0, 0, 0, 0, 4, 195, 0, 0, 12, 5, 123, 8, 0, 1, 0, 9, 0}},                   // h
    {{118, 151, 577, 102, 180, 243, 161, 0,  4,   0, 7, 134, 109,
      945, 633, 39,  2,   108, 602, 561, 11, 163, 0, 8, 0,   17}},                                            // i
    {{3, 0, 0, 0, 35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0}},                        // j
    {{37, 0, 0, 0, 52, 0, 0, 0, 25, 0, 0, 0, 0, 12, 0, 0, 0, 0, 50, 0, 3, 0, 0, 0, 0, 0}},                    // k
    {{180, 0, 1, 66, 356, 16, 1, 0, 533, 0, 0, 203, 0, 0, 73, 0, 0, 2, 33, 24, 82, 5, 1, 0, 167, 0}},         // l
    {{299, 41, 9, 0, 362, 0, 0, 0, 127, 0, 0, 8, 45, 3, 134, 80, 0, 0, 78, 0, 44, 5, 0, 0, 0, 0}},            // m
    {{126, 0, 119, 506, 220, 31, 366, 0, 63, 0, 7, 34, 4, 18, 265, 7, 0, 0, 611, 634, 58, 75, 0, 0, 139, 0}}, // n
    {{1,    42, 124, 189, 25,   556, 75,  5,   7,   0,  4, 121, 204,
      1055, 18, 256, 0,   1021, 100, 281, 484, 166, 92, 6, 7,   0}},                                               // o
    {{237, 0, 0, 4, 146, 0, 1, 14, 70, 0, 0, 131, 2, 1, 103, 74, 0, 345, 8, 48, 120, 0, 0, 0, 154, 0}},            // p
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 75, 0, 0, 0, 0, 0}},                             // q
    {{312, 13, 99, 64, 782, 17, 38, 0, 440, 0, 216, 12, 195, 13, 352, 37, 0, 84, 211, 117, 24, 28, 18, 0, 48, 0}}, // r
    {{55, 0, 32, 0, 712, 11, 2, 101, 272, 0, 4, 19, 2, 0, 202, 86, 0, 1, 155, 315, 153, 0, 1, 0, 9, 0}},           // s
    {{198, 2, 0, 2, 552, 2, 0, 1650, 820, 0, 0, 73, 6, 4, 402, 13, 0, 209, 174, 50, 25, 0, 64, 0, 102, 0}},        // t
    {{48, 119, 105, 63, 29, 2, 14, 0, 62, 0, 0, 62, 147, 154, 2, 20, 0, 203, 203, 264, 2, 0, 0, 0, 0, 0}},         // u
    {{86, 0, 0, 0, 478, 0, 0, 0, 120, 0, 0, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},                        // v
    {{104, 0, 0, 0, 41, 0, 0, 106, 199, 0, 0, 7, 0, 20, 225, 0, 0, 13, 4, 0, 0, 0, 12, 0, 0, 0}},                  // w
    {{13, 0, 25, 0, 28, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 17, 0, 0, 0, 61, 0, 0, 0, 0, 10, 0}},                        // x
    {{7, 2, 0, 0, 13, 0, 0, 0, 40, 0, 0, 4, 1, 2, 324, 6, 0, 79, 29, 4, 0, 0, 0, 0, 3, 6}},                        // y
    {{8, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},                              // z
}};

QByteArray capitalised(QByteArray word) {
    if (!word.isEmpty())
        word[0] = char(word.at(0) - 'a' + 'A');
    return word;
}

} // namespace

quint16 RandomWords::pairCount(int previous, int next) {
    return kPairs[size_t(previous)][size_t(next)];
}

char RandomWords::nextLetter(int previous, double u) {
    const auto& row = kPairs[size_t(previous)];
    int total = 0;
    for (quint16 count : row)
        total += count;
    double share = 0;
    int last = 0;
    for (int letter = 0; letter < 26; ++letter) {
        if (row[size_t(letter)] == 0)
            continue;
        share += double(row[size_t(letter)]) / total;
        last = letter;
        if (u < share)
            return char('a' + letter);
    }
    // Rounding can leave the shares a hair below 1.
    return char('a' + last);
}

QByteArray RandomWords::word(QRandomGenerator& random) {
    const int length = 4 + int(random.bounded(5));
    QByteArray word;
    word.reserve(length);
    word.append(char('a' + random.bounded(26)));
    while (word.size() < length)
        word.append(nextLetter(word.back() - 'a', random.generateDouble()));
    return word;
}

QByteArray RandomWords::nickname(QRandomGenerator& random) {
    return capitalised(word(random));
}

QByteArray RandomWords::email(QRandomGenerator& random) {
    QByteArray address = word(random);
    address += '@';
    address += word(random);
    address += ".org";
    return address;
}

QByteArray RandomWords::realName(QRandomGenerator& random) {
    QByteArray name = capitalised(word(random));
    name += ' ';
    name += capitalised(word(random));
    return name;
}
