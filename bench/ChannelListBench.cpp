// A channel list of 50,000 entries arriving as a server sends it: through
// the line reader (with its batches), the message handler and the model
// into the grid of the channel-list tab (offscreen). Prints the time until
// the list is complete and the longest the event loop was kept from running.
#include "conversation/ChannelListView.h"
#include "app/Client.h"
#include "irc/LineReader.h"
#include "output/ChannelListModel.h"
#include "output/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 50000;

    QTemporaryDir folder;
    QFile settings(folder.filePath("bench.ini"));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write("[Main]\r\nNickname=me\r\n[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example:6667\r\n");
    settings.close();
    Client client;
    client.load(folder.path(), folder.filePath("bench"), {});

    ChannelListView view(client.channelList(), client.settings());
    view.resize(700, 500);
    view.show();

    QByteArray bytes = ":irc.example 321 me Channel :Users  Name\r\n";
    for (int i = 0; i < entries; ++i)
        bytes += ":irc.example 322 me #channel" + QByteArray::number(i) + ' ' + QByteArray::number(i % 500) +
                 " :\x03" "4,1Topic\x03 number \x02" + QByteArray::number(i) + "\x02 of the list\r\n";
    bytes += ":irc.example 323 me :End of /LIST\r\n";

    LineReader reader; // the connection's batch time
    reader.setLineHandler([&](const QByteArray& line) { client.dispatchServerLine(line); });

    // A heartbeat: the longest gap between its ticks is the longest block.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });

    QEventLoop loop;
    WindowRegistry& windows = *client.windows();
    QTimer done;
    done.setInterval(5);
    QObject::connect(&done, &QTimer::timeout, [&] {
        const int tab = windows.findWindow(windows.channelListCaption());
        if (tab > 0 && windows.window(tab)->tabMark() == TabMarkListComplete &&
            client.channelList()->rowCount() == entries)
            loop.quit();
    });
    clock.start();
    heartbeat.start();
    done.start();
    reader.append(bytes);
    reader.endOfInput();
    loop.exec();
    const qint64 total = clock.elapsed();
    std::printf("%d list entries shown in %lld ms; the event loop was blocked for %lld ms at most\n",
                client.channelList()->rowCount(), total, longest);
    if (const QString shots = qEnvironmentVariable("QUORVEL_SCREENSHOTS"); !shots.isEmpty())
        view.grab().save(shots + QStringLiteral("/channellist.png"));
    return 0;
}
