// Spell checking of a mixed English and Russian conversation: prints the time
// to open the dictionaries, then the time per word of checks that look every
// word up (no remembered answers) and of checks of lines already seen.
#include "spell/SpellChecker.h"

#include <QElapsedTimer>
#include <cstdio>

int main() {
    const QList<QByteArray> lines = {
        "Hello everyone, has anybody tried the new release of the compiler yet?",
        "Привет всем, кто-нибудь уже пробовал новую версию компилятора?",
        "I think the documentation is wrong about the default settings",
        "Мне кажется, что документация ошибается насчёт настроек по умолчанию",
        "teh quikc brwon fox jumsp over the lazzy dog",
        "съешь же ещё этих мягких францзуских булок да выпей чаю",
    };
    SpellChecker checker;
    if (!checker.hasDictionaries()) {
        std::printf("no dictionaries installed (hunspell-en-us, hunspell-ru): nothing to measure\n");
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    checker.isCorrect("open");
    checker.isCorrect("открыть");
    std::printf("opening en_US and ru_RU: %lld ms\n", (long long)timer.elapsed());

    // Each round opens the dictionaries again, which outweighs its checks, so few.
    constexpr int kFreshRounds = 5;
    constexpr int kRounds = 200;
    qint64 words = 0;
    qint64 marked = 0;
    qint64 nanoseconds = 0;
    for (int round = 0; round < kFreshRounds; ++round) {
        // A fresh checker each round, so every word reaches the dictionary.
        SpellChecker fresh;
        fresh.isCorrect("open");
        fresh.isCorrect("открыть");
        const int before = fresh.lookups();
        timer.restart();
        for (const QByteArray& line : lines)
            marked += fresh.misspelt(line).size();
        nanoseconds += timer.nsecsElapsed();
        words += fresh.lookups() - before;
        if (round == 0)
            std::printf("words per round: %lld, marked: %lld\n", (long long)words, (long long)marked);
    }
    std::printf("first check of a word: %.3f ms per word (%lld words)\n", double(nanoseconds) / 1e6 / double(words),
                (long long)words);

    qint64 seenWords = 0;
    timer.restart();
    for (int round = 0; round < kRounds; ++round) {
        for (const QByteArray& line : lines) {
            checker.misspelt(line);
            seenWords += line.count(' ') + 1;
        }
    }
    std::printf("check of a line already seen: %.4f ms per word (%lld words)\n",
                double(timer.nsecsElapsed()) / 1e6 / double(seenWords), (long long)seenWords);
    return 0;
}
