#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

// Lines to run one after another with a pause after each (the start-up
// commands and their %DELAY% markers, the automatic joins), from a timer:
// nothing waits inside an event loop and line handling is never re-entered.
class StartupQueue : public QObject {
    Q_OBJECT
public:
    struct Item {
        std::function<void()> action;
        int pauseAfterMs = 0;
    };

    explicit StartupQueue(QObject* parent = nullptr);

    void append(Item item);
    // Runs the items from the next turn of the event loop on.
    void start();
    // The connection ended: what is left is dropped.
    void cancel();
    bool isRunning() const { return m_timer.isActive() || m_running; }
    int remaining() const { return int(m_items.size()); }

private:
    void runNext();

    QList<Item> m_items;
    QTimer m_timer;
    bool m_running = false;
};
