#include "conversation/PaintLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <vector>

namespace {
struct Log {
    QString path = qEnvironmentVariable("QUORVEL_PAINT_LOG");
    std::vector<qint64> times;

    void write() const {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QByteArray text;
        for (const qint64 t : times)
            text += QByteArray::number(t) + '\n';
        file.write(text);
    }
    ~Log() {
        if (!path.isEmpty())
            write();
    }
};

Log& log() {
    static Log instance;
    return instance;
}
} // namespace

void PaintLog::record() {
    Log& l = log();
    if (l.path.isEmpty())
        return;
    QElapsedTimer now;
    now.start();
    l.times.push_back(now.msecsSinceReference());
    // Also written as it grows, so a program that is killed loses little.
    if (l.times.size() % 256 == 0)
        l.write();
}
