// "Find Text" over a conversation of 100,000 lines: the search runs over the
// window's store of lines. Prints the time of a search that has to look at
// every line.
#include "output/TextLinks.h"

#include <QElapsedTimer>
#include <cstdio>

int main() {
    LineStore lines;
    constexpr int kLines = 100000;
    for (int i = 0; i < kLines; ++i)
        lines.append(OutputLine{"[12:34:56] <nick" + QByteArray::number(i % 1000) +
                                    "> Привет, some text of the conversation " + QByteArray::number(i) +
                                    (i == kLines - 1 ? " needle" : ""),
                                {},
                                {}});
    for (const bool matchCase : {true, false}) {
        QElapsedTimer timer;
        timer.start();
        const auto match = TextLinks::find(lines, 0, 0, "needle", matchCase, true);
        std::printf("find in 100,000 lines (%s): %lld ms, found on line %lld\n", matchCase ? "match case" : "any case",
                    (long long)timer.elapsed(), (long long)(match ? match->line : -1));
    }
    return 0;
}
