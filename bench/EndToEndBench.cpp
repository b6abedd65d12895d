// The real program, its window shown, against a scripted server on
// loopback: registration, a channel of 1,000 members in front, then a burst
// of lines and a PING. Prints the time from the first line of the burst to
// the PONG, the peak resident memory, and the longest time the conversation
// text went without a repaint during the burst.
//
//   bench_endtoend [lines] [--windows-1251]
//
// QUORVEL_BENCH_PROGRAM names another build of the program to measure;
// QUORVEL_BENCH_SMAPS names a folder that receives the program's
// /proc/PID/smaps before and after the burst, for finding where memory goes.
// Without a display it starts Xvfb (Debian package xvfb) on a free display.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

constexpr int kMembers = 1000;
constexpr int kDefaultLines = 100000;

QByteArray member(int i) {
    return "user" + QByteArray::number(i);
}

// 90 % messages with colour, bold, text of several scripts and addresses (a
// quarter each: Cyrillic from a Windows-1251 peer, Cyrillic with an emoji in
// UTF-8, Greek, Chinese and Hebrew with an emoji in UTF-8, plain ASCII), the
// rest actions, notices, mode changes, join/part pairs and numerics.
// With `windows1251Only` every message is the Windows-1251 one (the burst of
// earlier figures), for comparing builds on the same input.
QByteArray burst(int lines, bool windows1251Only) {
    QRandomGenerator random(42);
    const QByteArray texts[] = {
        "\xCF\xF0\xE8\xE2\xE5\xF2, \xEA\xE0\xEA \xE4\xE5\xEB\xE0?", // "Привет, как дела?" in Windows-1251
        "Привет, как дела? 😀",
        "Γειά σου κόσμε 🎉 你好世界 שלום",
        "Hello there, how are you?",
    };
    QByteArray out;
    out.reserve(qsizetype(lines) * 100);
    int joined = 0;
    for (int i = 0; i < lines; ++i) {
        const QByteArray nick = member(int(random.bounded(kMembers)));
        const QByteArray prefix = ":" + nick + "!~" + nick + "@host" + QByteArray::number(i % 97) + ".example ";
        const int kind = int(random.bounded(100));
        if (kind < 90) {
            // Every tenth line ends with a smiley.
            out += prefix + "PRIVMSG #bench :\0034,1" + texts[windows1251Only ? 0 : i % 4] + "\x03 \002bold\x02 see http://example.org/" +
                   QByteArray::number(i) + (i % 10 == 0 ? " :-)" : "") + "\r\n";
        } else if (kind < 93) {
            out += prefix + "PRIVMSG #bench :\001ACTION waves " + QByteArray::number(i) + "\x01\r\n";
        } else if (kind < 95) {
            out += prefix + "NOTICE #bench :notice " + QByteArray::number(i) + "\r\n";
        } else if (kind < 96) {
            out += prefix + "MODE #bench " + (i % 2 ? "+v " : "-v ") + nick + "\r\n";
        } else if (kind < 97) {
            out += ":irc.bench 372 bench :- message of the day line " + QByteArray::number(i) + "\r\n";
        } else {
            const QByteArray guest = "guest" + QByteArray::number(joined++);
            out += ":" + guest + "!g@h JOIN :#bench\r\n";
            out += ":" + guest + "!g@h PART #bench :bye\r\n";
            ++i;
        }
    }
    return out;
}

QByteArray names() {
    QByteArray out;
    QByteArray line;
    for (int i = 0; i < kMembers; ++i) {
        line += (i % 10 == 0 ? "@" : "") + member(i) + " ";
        if (line.size() > 400 || i == kMembers - 1) {
            out += ":irc.bench 353 bench = #bench :" + line.trimmed() + "\r\n";
            line.clear();
        }
    }
    return out + ":irc.bench 366 bench #bench :End of /NAMES list.\r\n";
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A field of /proc/<pid>/status in kB, 0 when it cannot be read.
qint64 statusKb(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Resident memory split by what backs it, from /proc/<pid>/smaps_rollup:
// file-backed pages (libraries, fonts) are shared and come back from disk,
// anonymous ones are the heap and stacks the program itself made.
struct Resident {
    qint64 fileKb = 0;
    qint64 anonymousKb = 0;
};

Resident residentSplit(qint64 pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Resident out;
    if (!rollup.open(QIODevice::ReadOnly))
        return out;
    qint64 rss = 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const qint64 kb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("Rss:"))
            rss = kb;
        else if (line.startsWith("Anonymous:"))
            out.anonymousKb = kb;
    }
    out.fileKb = rss - out.anonymousKb;
    return out;
}

void saveSmaps(qint64 pid, const QString& name) {
    const QString folder = qEnvironmentVariable("QUORVEL_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    QFile in(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile out(QDir(folder).filePath(name));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(in.readAll());
}

qint64 now() {
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : kDefaultLines;
    const bool windows1251Only = argc > 2 && qstrcmp(argv[2], "--windows-1251") == 0;
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("quorvel"));
    const QString source = qEnvironmentVariable("QUORVEL_BENCH_PROGRAM", QStringLiteral(QUORVEL_BINARY));
    if (!QFile::copy(source, program)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }

    std::unique_ptr<QProcess> xvfb;
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        display = QStringLiteral(":%1").arg(90 + QRandomGenerator::global()->bounded(100));
        xvfb = std::make_unique<QProcess>();
        xvfb->start(QStringLiteral("Xvfb"),
                    {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x900x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb->waitForStarted(5000)) {
            std::fprintf(stderr, "no display and Xvfb does not start (Debian: apt-get install xvfb)\n");
            return 1;
        }
        QThread::msleep(500);
    }

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    QFile settings(dir.filePath(QStringLiteral("quorvel.ini")));
    settings.open(QIODevice::WriteOnly);
    settings.write("[Main]\r\nFirstRun=0\r\nNickname=bench\r\nAutoConnect=1\r\nWidth=900\r\nHeight=600\r\n"
                   "[IRC-Servers]\r\nServerCount=1\r\nServer1=127.0.0.1:" +
                   QByteArray::number(server.serverPort()) + "\r\n");
    settings.close();

    const QString paintLog = dir.filePath(QStringLiteral("paints.txt"));
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QUORVEL_PAINT_LOG"), paintLog);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(program, {});
    // Generous: under a heap profiler the start takes tens of seconds.
    if (!client.waitForStarted(10000) || !waitUntil([&] { return server.hasPendingConnections(); }, 120000)) {
        std::fprintf(stderr, "the program did not connect\n");
        return 1;
    }
    QTcpSocket* socket = server.nextPendingConnection();
    QByteArray received;
    QObject::connect(socket, &QTcpSocket::readyRead, [&] { received += socket->readAll(); });
    if (!waitUntil([&] { return received.contains("USER "); }, 60000)) {
        std::fprintf(stderr, "no registration\n");
        return 1;
    }
    socket->write(":irc.bench 001 bench :Welcome\r\n:bench!b@h JOIN :#bench\r\n" + names());
    // Let the channel tab come to front and settle.
    waitUntil([] { return false; }, 1500);

    const QByteArray data = burst(lines, windows1251Only) + "PING :burst-done\r\n";
    // Connected, in a channel of 1,000 members, not one chat line yet.
    const qint64 idleKb = statusKb(client.processId(), "VmRSS");
    const Resident idleSplit = residentSplit(client.processId());
    saveSmaps(client.processId(), QStringLiteral("smaps-before"));
    received.clear();
    const qint64 start = now();
    QElapsedTimer elapsed;
    elapsed.start();
    socket->write(data);
    if (!waitUntil([&] { return received.contains("PONG") && received.contains("burst-done"); }, 600000)) {
        std::fprintf(stderr, "no PONG within ten minutes\n");
        return 1;
    }
    const qint64 ms = elapsed.elapsed();
    const qint64 end = now();

    // Every line is still kept for scrolling back.
    waitUntil([] { return false; }, 500);
    const qint64 afterKb = statusKb(client.processId(), "VmRSS");
    const qint64 peakKb = statusKb(client.processId(), "VmHWM");
    const Resident afterSplit = residentSplit(client.processId());
    saveSmaps(client.processId(), QStringLiteral("smaps-after"));

    ::kill(pid_t(client.processId()), SIGTERM);
    client.waitForFinished(60000);
    if (xvfb) {
        xvfb->terminate();
        xvfb->waitForFinished(5000);
    }

    QList<qint64> paints;
    QFile log(paintLog);
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.isEmpty())
                paints.append(line.toLongLong());
    qint64 longest = 0;
    qint64 previous = start;
    int during = 0;
    for (const qint64 t : paints) {
        if (t < start || t > end)
            continue;
        ++during;
        longest = std::max(longest, t - previous);
        previous = t;
    }
    longest = std::max(longest, end - previous);

    std::printf("%d lines: %lld ms end to end, %.0f lines/s\n", lines, (long long)ms,
                lines * 1000.0 / std::max<qint64>(1, ms));
    std::printf("resident memory: %.1f MB connected before the burst, %.1f MB after it, peak (VmHWM) %.1f MB\n",
                idleKb / 1024.0, afterKb / 1024.0, peakKb / 1024.0);
    std::printf("of which file-backed (libraries, fonts): %.1f MB before, %.1f MB after; anonymous (heap): %.1f MB "
                "before, %.1f MB after\n",
                idleSplit.fileKb / 1024.0, afterSplit.fileKb / 1024.0, idleSplit.anonymousKb / 1024.0,
                afterSplit.anonymousKb / 1024.0);
    std::printf("growth over the burst: %.1f MB, %.0f bytes per stored line\n", (afterKb - idleKb) / 1024.0,
                (afterKb - idleKb) * 1024.0 / lines);
    std::printf("repaints during the burst: %d, longest time without one: %lld ms\n", during, (long long)longest);
    return 0;
}
