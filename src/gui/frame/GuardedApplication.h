#pragma once

#include <QApplication>

// An error that escapes an event handler is dropped without a message; the
// program goes on with the next event. Socket failures are handled by the
// connection itself, which closes and runs its disconnection handling.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
