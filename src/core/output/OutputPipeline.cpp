#include "OutputPipeline.h"

#include "config/Settings.h"
#include "output/ColourClass.h"
#include "output/ColourMode.h"
#include "output/ColourTag.h"
#include "output/FormatParser.h"
#include "output/FormatRenderer.h"
#include "output/FrameState.h"
#include "output/LineOrigin.h"
#include "output/LocalClock.h"
#include "output/LogRegistry.h"
#include "output/PopupDecision.h"
#include "output/PopupNotifier.h"
#include "output/SmileyPath.h"
#include "output/Timestamp.h"
#include "output/TrayBlinker.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

namespace {

// Sets the printing flag for the length of one call, whichever way it ends.
class PrintingScope {
public:
    explicit PrintingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~PrintingScope() { m_flag = false; }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;

private:
    bool& m_flag;
};

// The nick of a chat line: after the first "<" up to the next ">" (from the
// start without "<", to the end without ">").
QByteArrayView chatNick(const QByteArray& line) {
    const qsizetype open = line.indexOf('<');
    const qsizetype from = open < 0 ? 0 : open + 1;
    const qsizetype close = line.indexOf('>', from);
    return QByteArrayView(line).sliced(from, (close < 0 ? line.size() : close) - from);
}

// "[" + name + "] " right after the four-character colour tag: the name's
// first occurrence (without regard to case) is at 5.
bool hasBracketedName(const QByteArray& line, const QByteArray& name) {
    if (name.isEmpty() || line.size() < 5 + name.size() || line.at(4) != '[')
        return false;
    auto occursAt = [&](qsizetype at) {
        return Text::equalsIgnoreCase(QByteArrayView(line).sliced(at, name.size()), name);
    };
    for (qsizetype at = 0; at < 5; ++at)
        if (occursAt(at))
            return false;
    return occursAt(5);
}

// Inserts "[" + name + "] " after a leading timestamp of `stampLength`
// characters (0: none).
QByteArray withWindowPrefix(const QByteArray& text, qsizetype stampLength, const QByteArray& name) {
    QByteArray out = text;
    out.insert(std::min(stampLength, out.size()), '[' + name + "] ");
    return out;
}

} // namespace

OutputPipeline::OutputPipeline(Settings& settings, WindowRegistry& windows, LogRegistry& logs)
    : m_settings(settings), m_windows(windows), m_logs(logs) {}

QDateTime OutputPipeline::now() const {
    return m_clock ? m_clock() : LocalClock::now();
}

QDateTime OutputPipeline::lineTime() const {
    if (m_origin && m_origin->hasTime())
        return QDateTime::fromMSecsSinceEpoch(m_origin->timeMs);
    return now();
}

bool OutputPipeline::isReplayed() const {
    return m_origin && m_origin->replayed;
}

bool OutputPipeline::inputLineEmpty() const {
    return !m_frame || m_frame->isInputLineEmpty();
}

bool OutputPipeline::minimizedToTray() const {
    return m_frame && m_frame->isMinimizedToTray();
}

bool OutputPipeline::foreground() const {
    return !m_frame || m_frame->isForeground();
}

QByteArray OutputPipeline::timestamp() const {
    // A stamp without milliseconds stays the same for a whole second, and a
    // busy channel prints many lines in one; the system clock answers the
    // "same second?" question without making a date.
    const bool serverTime = m_origin && m_origin->hasTime();
    const qint64 second = serverTime ? m_origin->timeMs / 1000
                          : m_clock  ? m_clock().toSecsSinceEpoch()
                                     : QDateTime::currentMSecsSinceEpoch() / 1000;
    const QByteArray& mask = m_settings.timeMask;
    if (second == m_stampSecond && mask == m_stampMask && !m_stamp.isEmpty())
        return m_stamp;
    const QDateTime when = lineTime();
    const QByteArray stamp = Timestamp::prefix(mask, when);
    if (mask.contains('z') || mask.contains('Z')) {
        m_stamp.clear();
        return stamp;
    }
    m_stampSecond = when.toSecsSinceEpoch();
    m_stampMask = mask;
    m_stamp = stamp;
    return stamp;
}

void OutputPipeline::printLine(const QByteArray& name, const QByteArray& lineIn) {
    PrintingScope printing(m_printing);
    const bool debug = m_settings.hackerMode;
    const bool channel = WindowRegistry::isChannelName(name);

    // Find the window.
    int found = m_windows.findWindow(name);
    if (!channel && m_settings.disablePrivate && !Text::equalsIgnoreCase(name, m_windows.caption(0)))
        return; // neither shown nor logged

    int viewIndex = found;
    int target = found;
    bool intoActiveTab = false;
    if (found < 0) {
        target = 0;
        viewIndex = 0;
        if (m_settings.tabbed && !name.isEmpty()) {
            if (channel || m_settings.autoPrivate) {
                m_windows.createWindow(name);
                target = viewIndex = m_windows.count() - 1;
                // History played back is read when the user gets to it.
                if (!channel && m_settings.autoFocusPrivate && !isReplayed()) {
                    if (inputLineEmpty()) {
                        m_windows.setActiveIndex(target);
                        m_windows.setCurrentTarget(m_windows.caption(target));
                    } else {
                        m_windows.setPendingPrivateTab(target);
                    }
                }
            } else {
                // Shown where the user is looking, but counted as a server line.
                viewIndex = m_windows.activeIndex();
                intoActiveTab = true;
            }
        }
    }
    ConversationWindow* view = m_windows.window(viewIndex);
    if (!view)
        return;
    m_targetIndex = target;

    if (m_settings.trayBlinking && !channel && target > 0 && m_tray && minimizedToTray() && !isReplayed())
        m_tray->startTrayBlinking();
    m_windows.markActivity(target);

    // Strip the redundant target: a line in its own window need not name it.
    // A Debug line is the raw protocol line and stays as it came.
    // The line is put together once, from the pieces that stay.
    QByteArrayView nick;
    qsizetype cutLength = 0; // characters that go at position 4
    const bool stripRan = m_settings.tabbed && !intoActiveTab && !debug;
    if (stripRan) {
        nick = chatNick(lineIn);
        if (channel) {
            if (hasBracketedName(lineIn, name))
                cutLength = name.size() + 3;
        } else if (Text::equalsIgnoreCase(nick, name)) {
            const qsizetype blank = lineIn.indexOf(' ');
            if (blank >= 4)
                cutLength = blank - 3;
        }
    }

    if (view->textLength() > ConversationWindow::kClearThreshold)
        view->clear();

    int colourNumber = 0;
    const bool tagged = !debug && ColourTag::read(lineIn, &colourNumber);
    const QByteArrayView whole(lineIn);
    const QByteArrayView head = tagged ? QByteArrayView() : whole.first(std::min<qsizetype>(4, whole.size()));
    const QByteArrayView tail =
        whole.size() > 4 ? whole.sliced(std::min(4 + cutLength, whole.size())) : QByteArrayView();

    m_lineStart = view->textLength();
    const ColourMode mode = colourModeFromSetting(m_settings.colorScheme);
    const ColorScheme& scheme = m_settings.activeScheme;
    const Rgb lineColour =
        debug ? schemeColour(scheme, ColourClass::Text) : FormatRenderer::lineColour(colourNumber, scheme, mode);

    const QByteArray stamp = !debug && m_settings.timestamp ? timestamp() : QByteArray();
    const qsizetype stampLength = stamp.size();
    QByteArray line;
    if (head.isEmpty() && tail.isEmpty()) {
        line = stamp + "   ";
    } else {
        line.reserve(stamp.size() + head.size() + tail.size());
        line.append(stamp).append(head).append(tail);
    }

    // The plain text and what kind of line this is, for the popup; smileys
    // are found in that plain text once the kind is known.
    const bool smileyCapable = !debug && m_smileys && m_smileys->isLoaded() && target > 0;
    OutputLine rendered;
    if (debug)
        rendered = FormatRenderer::renderUnformatted(line, lineColour);
    else
        rendered = FormatRenderer::renderLine(line, lineColour, scheme, mode);
    const QByteArray& plain = debug ? line : rendered.text;
    LineKind kind = LineKind::Other;
    qsizetype messageFrom = 0; // where the message starts in `plain`
    if (stripRan && !nick.isEmpty()) {
        // The stamp as it reads on screen: a mask such as "h" or "ddd" or
        // quoted text makes a stamp of another length than the mask's.
        const qsizetype at = stamp.isEmpty() ? 0 : FormatParser::strip(stamp).size();
        const qsizetype tagEnd = at + nick.size() + 2;
        if (plain.size() >= tagEnd && plain[at] == '<' && plain[tagEnd - 1] == '>' &&
            QByteArrayView(plain).sliced(at + 1, nick.size()) == nick) {
            messageFrom = tagEnd;
            kind = Text::equalsIgnoreCase(nick, name) ? LineKind::PrivateMessage : LineKind::ChannelMessage;
        }
    }
    m_lastLineKind = kind;

    // One scan of the plain text the formatting left: codes split by a
    // formatting byte are found as the reader sees them. The stamp and the
    // nick tag are not scanned: "^_^" is a nick too.
    if (smileyCapable && kind != LineKind::Other)
        m_smileys->addPictures(rendered, messageFrom);
    view->appendLine(rendered);
    scrollAfterAppend(viewIndex);

    // The log keeps what was appended, smiley codes as text.
    const QByteArray& logText = rendered.text;
    if (m_settings.saveLog) {
        const bool serverLine = !m_settings.logServerWindow && Text::equalsIgnoreCase(name, m_settings.serverHost());
        if (!serverLine) {
            if (m_settings.separateLogs) {
                writeLog(name, logText);
            } else {
                const QByteArray caption = m_windows.caption(target);
                writeLog(LogRegistry::dailyBaseName(lineTime().date()),
                         WindowRegistry::isChannelName(caption) ? withWindowPrefix(logText, stampLength, caption)
                                                                : logText);
            }
        }
    }

    if (m_popups && !isReplayed()) {
        PopupSituation situation;
        situation.targetIndex = target;
        situation.windowIsCurrent = Text::equalsIgnoreCase(m_windows.caption(target), m_windows.currentTarget());
        situation.channel = channel;
        situation.minimizedToTray = minimizedToTray();
        situation.foreground = foreground();
        if (popupWanted(m_settings, situation)) {
            const QByteArray title = kind == LineKind::ChannelMessage ? nick.toByteArray() + ' ' + name : name;
            const QByteArray message = kind == LineKind::Other ? plain : Text::trimmed(plain.mid(messageFrom));
            PopupRequest request{title, message, int(kind), std::nullopt, m_windows.caption(target)};
            if (m_settings.timestamp)
                request.timeMask = m_settings.timeMask;
            m_popups->showPopup(request);
        }
    }
}

void OutputPipeline::sendAndEcho(int windowIndex, const QByteArray& rawLine) {
    PrintingScope printing(m_printing);
    ConversationWindow* view = m_windows.window(windowIndex);
    if (view && view->textLength() > ConversationWindow::kClearThreshold)
        view->clear();

    if (m_send)
        m_send(rawLine);
    if (!view || !(rawLine.startsWith("PRIVMSG ") || rawLine.startsWith("NOTICE ")) || !m_formatEcho)
        return;

    const QByteArray& nick = m_settings.nickname;
    const TMStr echo = m_formatEcho(':' + nick + '!' + nick + '@' + m_settings.email + ' ' + rawLine);
    QByteArray line = echo.line;
    if (line.isEmpty())
        return;
    const QByteArray active = m_windows.caption(m_windows.activeIndex());
    if (hasBracketedName(line, active))
        line.remove(4, active.size() + 3);

    const bool debug = m_settings.hackerMode;
    const ColourMode mode = colourModeFromSetting(m_settings.colorScheme);
    const ColorScheme& scheme = m_settings.activeScheme;
    const Rgb textColour = schemeColour(scheme, ColourClass::Text);
    m_lineStart = view->textLength();

    qsizetype stampLength = 0;
    OutputLine rendered;
    if (debug) {
        rendered = FormatRenderer::renderUnformatted(line, textColour);
    } else {
        line.remove(0, 4);
        if (m_settings.timestamp) {
            const QByteArray stamp = timestamp();
            stampLength = stamp.size();
            line.prepend(stamp);
        }
        rendered = FormatRenderer::renderLine(line, textColour, scheme, mode);
        if (m_smileys && m_smileys->isLoaded())
            m_smileys->addPictures(rendered);
    }
    view->appendLine(rendered);
    scrollAfterAppend(windowIndex);

    const QByteArray& logText = rendered.text;
    if (m_settings.saveLog) {
        const QByteArray& target = m_windows.currentTarget();
        if (m_settings.separateLogs) {
            const QByteArray base = Text::trimmed(target);
            writeLog(base.isEmpty() ? echo.window : base, logText);
        } else {
            QByteArray logLine = logText;
            if (!target.isEmpty() && logLine.mid(stampLength, 1) != "[")
                logLine = withWindowPrefix(logLine, stampLength, target);
            writeLog(LogRegistry::dailyBaseName(now().date()), logLine);
        }
    }
}

void OutputPipeline::writeLog(const QByteArray& baseName, const QByteArray& line) {
    // A run of lines for one window names one file; its name is made once.
    if (baseName != m_lastLogBase) {
        m_lastLogBase = baseName;
        m_lastLogName = baseName + ".log";
    }
    m_logs.logLine(m_lastLogName, line);
}

void OutputPipeline::scrollAfterAppend(int windowIndex) {
    // Without a request the view keeps its position and does not follow.
    if (!m_settings.autoScroll || m_scrollHold)
        return;
    if (ConversationWindow* w = m_windows.window(windowIndex))
        w->requestScrollToEnd();
    m_windows.focusInputLine();
}

void OutputPipeline::thumbTracked(int position) {
    if (m_thumbPosition >= 0 && position < m_thumbPosition)
        m_scrollHold = true;
    m_thumbPosition = position;
    if (foreground())
        m_windows.focusInputLine();
}

void OutputPipeline::thumbReleased() {
    m_scrollHold = false;
    m_thumbPosition = -1;
}

void OutputPipeline::setAutoScroll(bool on) {
    m_settings.autoScroll = on;
    if (on && !m_windows.isChannelListActive())
        scrollAfterAppend(m_windows.activeIndex());
}
