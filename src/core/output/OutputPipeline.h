#pragma once

#include "output/TMStr.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>

struct Settings;
class WindowRegistry;
class LogRegistry;
class PopupNotifier;
class TrayBlinker;
class FrameState;
class SmileyPath;
struct LineOrigin;

// What a printed line is, for the popup: a private message (the sender is
// the window), a channel message, or any other line.
enum class LineKind : int { PrivateMessage = 0, ChannelMessage = 1, Other = 2 };

// The one way text reaches a conversation window: printLine() for every line
// the program shows, sendAndEcho() for the user's own messages. Each finds
// the window, stamps and renders the line, appends it to the window (which
// the view follows), flashes the tab, writes the log and decides the popup.
// Hooks not installed count as: input line empty, not in the tray, in the
// foreground, no popups, no tray, no smileys.
class OutputPipeline {
public:
    using Clock = std::function<QDateTime()>;
    using SendFunction = std::function<void(const QByteArray&)>;
    // Formats the user's own message as if the server had sent it back:
    // returns the window it names and the display line (with its colour tag).
    using EchoFormatter = std::function<TMStr(const QByteArray&)>;

    OutputPipeline(Settings& settings, WindowRegistry& windows, LogRegistry& logs);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setPopupNotifier(PopupNotifier* notifier) { m_popups = notifier; }
    void setTrayBlinker(TrayBlinker* tray) { m_tray = tray; }
    // The main window's state; the window withdraws it when it goes.
    void setFrameState(FrameState* frame) { m_frame = frame; }
    FrameState* frameState() const { return m_frame; }
    void setSmileyPath(SmileyPath* smileys) { m_smileys = smileys; }
    // The server line being printed: its time stamps the line and names the
    // day of the log; played-back history opens windows without taking the
    // focus and raises no popup and no tray blinking.
    void setLineOrigin(const LineOrigin* origin) { m_origin = origin; }
    // The unconverted line writer of the connection (it adds CR LF).
    void setSendLine(SendFunction send) { m_send = std::move(send); }
    // The wire character-set conversion chosen by `Encoding`.
    void setEchoFormatter(EchoFormatter formatter) { m_formatEcho = std::move(formatter); }

    void printLine(const QByteArray& name, const QByteArray& line);
    // `windowIndex` is the window that shows the echo: the active tab, or the
    // server window while the channel list is active.
    void sendAndEcho(int windowIndex, const QByteArray& rawLine);

    // Set while a line is being printed: selection changes in a view then
    // are the program's, not the user's.
    bool isPrinting() const { return m_printing; }
    // The tab the last printed line counted for (0: the server window) and
    // the length of its view's text before that line.
    int targetIndex() const { return m_targetIndex; }
    qsizetype lineStart() const { return m_lineStart; }
    LineKind lastLineKind() const { return m_lastLineKind; }

    // Automatic scrolling is held while Shift is down (set on every idle
    // cycle) and while the user drags a view's thumb upwards.
    bool scrollHold() const { return m_scrollHold; }
    void setScrollHold(bool hold) { m_scrollHold = hold; }
    void thumbTracked(int position);
    void thumbReleased();

    // The "Autoscroll" menu command.
    void setAutoScroll(bool on);

    // The time of the line being printed (its server time, else now) in
    // `TimeMask` and a blank.
    QByteArray timestamp() const;

private:
    QDateTime now() const;
    // The server's time for the line being printed, else now.
    QDateTime lineTime() const;
    bool isReplayed() const;
    bool inputLineEmpty() const;
    bool minimizedToTray() const;
    bool foreground() const;
    void scrollAfterAppend(int windowIndex);
    void writeLog(const QByteArray& baseName, const QByteArray& line);

    Settings& m_settings;
    WindowRegistry& m_windows;
    LogRegistry& m_logs;
    Clock m_clock;
    PopupNotifier* m_popups = nullptr;
    TrayBlinker* m_tray = nullptr;
    FrameState* m_frame = nullptr;
    SmileyPath* m_smileys = nullptr;
    const LineOrigin* m_origin = nullptr;
    SendFunction m_send;
    EchoFormatter m_formatEcho;

    bool m_printing = false;
    int m_targetIndex = 0;
    qsizetype m_lineStart = 0;
    LineKind m_lastLineKind = LineKind::Other;
    bool m_scrollHold = false;
    int m_thumbPosition = -1;
    QByteArray m_lastLogBase;
    QByteArray m_lastLogName;
    mutable qint64 m_stampSecond = 0;
    mutable QByteArray m_stampMask;
    mutable QByteArray m_stamp;
};
