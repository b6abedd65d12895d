#include "input/StartupQueue.h"

#include <QPointer>

StartupQueue::StartupQueue(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StartupQueue::runNext);
}

void StartupQueue::append(Item item) {
    m_items.append(std::move(item));
}

void StartupQueue::start() {
    if (!m_items.isEmpty() && !m_timer.isActive())
        m_timer.start(0);
}

void StartupQueue::cancel() {
    m_items.clear();
    m_timer.stop();
}

void StartupQueue::runNext() {
    // Items run until one asks for a pause; the queue may be cancelled by
    // what an item does (a line that ends the connection).
    while (!m_items.isEmpty()) {
        const Item item = m_items.takeFirst();
        const QPointer<StartupQueue> self(this);
        m_running = true;
        if (item.action)
            item.action();
        if (!self)
            return;
        m_running = false;
        if (item.pauseAfterMs > 0 && !m_items.isEmpty()) {
            m_timer.start(item.pauseAfterMs);
            return;
        }
    }
}
