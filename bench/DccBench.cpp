// One file between the two sides of the transfer code over loopback, in one
// process and one event loop, as two copies of the program would do it:
// bench_dcc [MiB] (default 1024). Prints the speed and the longest time the
// event loop was kept from a 10 ms timer (what the window would feel).
#include "dcc/DccReceiver.h"
#include "dcc/DccSender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? std::max(1, atoi(argv[1])) : 1024;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 31);
        for (qint64 i = 0; i < mib; ++i)
            file.write(block);
    }

    DccSender sender;
    QString error;
    if (!sender.setFile(source, &error))
        return 1;
    const quint16 port = sender.listen(QHostAddress::LocalHost, 0, 0);
    DccReceiver receiver;
    if (!receiver.openTarget(target, sender.size(), 0, &error))
        return 1;

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    int done = 0;
    const auto finished = [&] {
        if (++done == 2)
            app.quit();
    };
    QObject::connect(&sender, &DccSender::finished, finished);
    QObject::connect(&receiver, &DccReceiver::finished, finished);
    clock.start();
    ticker.start();
    receiver.start(QHostAddress::LocalHost, port);
    app.exec();
    const double seconds = clock.elapsed() / 1000.0;
    const bool same = receiver.state() == DccReceiver::State::Complete && QFile(target).size() == sender.size();
    std::printf("dcc: %lld MiB in %.2f s = %.0f MB/s (%s), event loop blocked at most %lld ms (10 ms timer)\n",
                static_cast<long long>(mib), seconds, double(sender.size()) / 1e6 / seconds,
                same ? "complete" : "NOT complete", static_cast<long long>(longestGap));
    return same ? 0 : 1;
}
