#pragma once

#include <QByteArray>
#include <functional>

struct Settings;
class MessageHandler;

// One server line on the main thread: from the wire character set to the
// program's UTF-8, through the message handler, onto the screen.
class LineDispatch {
public:
    using PrintFunction = std::function<void(const QByteArray& window, const QByteArray& line)>;

    LineDispatch(const Settings& settings, MessageHandler& handler, PrintFunction printLine);

    void dispatch(const QByteArray& wireLine);

private:
    const Settings& m_settings;
    MessageHandler& m_handler;
    PrintFunction m_printLine;
};
