// The whole path of a server line without widgets: the line reader, the
// message handler, the output pipeline and the log, for a burst into one
// channel of a thousand members. Prints lines per second.
#include "app/Client.h"
#include "irc/LineReader.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"
#include "smileys/BuiltInSmileyCodes.h"
#include "smileys/SmileyReplacer.h"
#include "smileys/SmileySet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMembers = 1000;
constexpr int kDefaultLines = 100000;

QByteArray member(int i) {
    return "user" + QByteArray::number(i);
}

// 90 % messages with colour, bold and text of several scripts (a quarter
// each: Cyrillic from a Windows-1251 peer, Cyrillic with an emoji in UTF-8,
// Greek, Chinese and Hebrew with an emoji in UTF-8, plain ASCII), the rest
// actions, notices, mode changes and join/part pairs.
QByteArray burst(int lines) {
    QRandomGenerator random(42);
    const QByteArray texts[] = {
        "\xCF\xF0\xE8\xE2\xE5\xF2, \xEA\xE0\xEA \xE4\xE5\xEB\xE0?", // "Привет, как дела?" in Windows-1251
        "Привет, как дела? 😀",
        "Γειά σου κόσμε 🎉 你好世界 שלום",
        "Hello there, how are you?",
    };
    QByteArray out;
    out.reserve(qsizetype(lines) * 90);
    int joined = 0;
    for (int i = 0; i < lines; ++i) {
        const QByteArray nick = member(int(random.bounded(kMembers)));
        const QByteArray prefix = ":" + nick + "!~" + nick + "@host" + QByteArray::number(i % 97) + ".example ";
        const int kind = int(random.bounded(100));
        if (kind < 90) {
            // Every tenth line ends with a smiley.
            out += prefix + "PRIVMSG #bench :\0034,1" + texts[i % 4] + "\x03 \002bold\x02 see http://example.org/" +
                   QByteArray::number(i) + (i % 10 == 0 ? " :-)" : "") + "\r\n";
        } else if (kind < 93) {
            out += prefix + "PRIVMSG #bench :\001ACTION waves " + QByteArray::number(i) + "\x01\r\n";
        } else if (kind < 95) {
            out += prefix + "NOTICE #bench :notice " + QByteArray::number(i) + "\r\n";
        } else if (kind < 97) {
            out += prefix + "MODE #bench " + (i % 2 ? "+v " : "-v ") + nick + "\r\n";
        } else {
            const QByteArray guest = "guest" + QByteArray::number(joined++);
            out += ":" + guest + "!g@h JOIN :#bench\r\n";
            out += ":" + guest + "!g@h PART #bench :bye\r\n";
            ++i;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : kDefaultLines;

    QTemporaryDir folder;
    QFile settings(folder.filePath("bench.ini"));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write("[Main]\r\nNickname=me\r\nSaveLog=1\r\nSeparateLogs=1\r\nTimestamp=1\r\n"
                   "[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example:6667\r\n");
    settings.close();

    Client client;
    client.load(folder.path(), folder.filePath("bench"), {});
    client.dispatchServerLine(":me!me@h JOIN :#bench");
    QByteArray names;
    for (int i = 0; i < kMembers; ++i)
        names += (i % 10 == 0 ? "@" : "") + member(i) + ' ';
    client.dispatchServerLine(":irc.example 353 me = #bench :" + names);
    client.dispatchServerLine(":irc.example 366 me #bench :End of /NAMES list.");
    const int channel = client.windows()->findWindow("#bench");
    std::printf("members listed: %lld\n",
                channel < 0 ? 0LL : (long long)client.windows()->window(channel)->nickList()->count());

    // The program's own smiley set; rounds take turns with and without it.
    SmileySet smileySet;
    for (const QByteArray& line : SmileySet::definitionLines(BuiltInSmileyCodes::definitionText()))
        smileySet.addDefinition(line, 19, 19);
    SmileyReplacer smileys(smileySet);

    // The machine is shared; the best of several rounds is the figure.
    const QByteArray bytes = burst(lines);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 6;
    double best = 0;
    double bestWithSmileys = 0;
    for (int round = 1; round <= rounds; ++round) {
        const bool withSmileys = round % 2 == 0;
        client.output()->setSmileyPath(withSmileys ? &smileys : nullptr);
        int handled = 0;
        LineReader reader;
        reader.setBatchTime(std::chrono::milliseconds(1000));
        reader.setLineHandler([&](const QByteArray& line) {
            client.dispatchServerLine(line);
            ++handled;
        });
        QEventLoop loop;
        QObject::connect(&reader, &LineReader::finished, &loop, &QEventLoop::quit);

        QElapsedTimer timer;
        timer.start();
        reader.append(bytes);
        reader.endOfInput();
        loop.exec();
        const qint64 ns = timer.nsecsElapsed();
        const double perSecond = handled / (ns / 1e9);
        (withSmileys ? bestWithSmileys : best) = std::max(withSmileys ? bestWithSmileys : best, perSecond);
        std::printf("round %d%s: %d server lines in %.1f ms: %.0f lines/s (%.2f us/line)\n", round,
                    withSmileys ? " (smileys)" : "", handled, ns / 1e6, perSecond, ns / 1e3 / handled);
    }
    client.output()->setSmileyPath(nullptr);
    std::printf("best: %.0f lines/s, reader to log, no widgets\n", best);
    if (bestWithSmileys > 0)
        std::printf("best with smileys: %.0f lines/s, %.1f %% more time per line\n", bestWithSmileys,
                    (best / bestWithSmileys - 1) * 100);
    std::printf("members at the end: %lld\n",
                (long long)client.windows()->window(client.windows()->findWindow("#bench"))->nickList()->count());

    // A big channel: its names in one batch, then a netsplit takes half of it.
    constexpr int kBigChannel = 10000;
    client.dispatchServerLine(":me!me@h JOIN :#big");
    QElapsedTimer timer;
    timer.start();
    for (int from = 0; from < kBigChannel; from += 400) {
        QByteArray batch;
        for (int i = from; i < std::min(from + 400, kBigChannel); ++i)
            batch += QByteArray(i % 50 == 0 ? "@" : i % 7 == 0 ? "+" : "") + "big" + QByteArray::number(i) + ' ';
        client.dispatchServerLine(":irc.example 353 me = #big :" + batch);
    }
    client.dispatchServerLine(":irc.example 366 me #big :End of /NAMES list.");
    const qint64 namesNs = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < kBigChannel; i += 2)
        client.dispatchServerLine(":big" + QByteArray::number(i) + "!u@h QUIT :hub.example leaf.example");
    const qint64 splitNs = timer.nsecsElapsed();
    const NickList* big = client.windows()->window(client.windows()->findWindow("#big"))->nickList();
    std::printf("names of %d members in %.1f ms; a netsplit of %d quits in %.1f ms (%.2f us each); %lld left\n",
                kBigChannel, namesNs / 1e6, kBigChannel / 2, splitNs / 1e6, splitNs / 1e3 / (kBigChannel / 2),
                (long long)big->count());
    return 0;
}
