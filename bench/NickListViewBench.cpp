// A netsplit seen by the member list widget: 5,000 of 10,000 members quit one
// by one, each a row of its own. Prints the time the view takes.
#include "conversation/NickListView.h"
#include "output/NickList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int kMembers = 10000;
    NickList model;
    QList<QByteArray> names;
    for (int i = 0; i < kMembers; ++i)
        names << (i % 50 == 0 ? "@" : "") + QByteArray("member") + QByteArray::number(i);
    NickListView view(&model);
    view.resize(150, 600);
    view.show();
    QElapsedTimer timer;
    timer.start();
    model.addMany(names);
    QApplication::processEvents();
    std::printf("names of %d members shown in %.1f ms\n", kMembers, timer.nsecsElapsed() / 1e6);

    timer.restart();
    for (int i = 0; i < kMembers; i += 2)
        model.removeMember("member" + QByteArray::number(i));
    QApplication::processEvents();
    const qint64 ns = timer.nsecsElapsed();
    std::printf("%d quits shown in %.1f ms (%.1f us each), %d rows left\n", kMembers / 2, ns / 1e6,
                ns / 1e3 / (kMembers / 2), view.count());
    return 0;
}
