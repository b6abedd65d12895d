#pragma once

#include "output/LineStore.h"
#include "output/NickList.h"
#include "output/OutputLine.h"

#include <QByteArray>
#include <QObject>

enum class WindowKind { ServerWindow, ChannelWindow, PrivateWindow, ChannelListWindow };

// The pictures a tab can show.
enum TabMark : int {
    TabMarkFlash = 0,
    TabMarkServer = 1,
    TabMarkRead = 2,
    TabMarkUnread = 3,
    TabMarkListComplete = 4,
    TabMarkListLoading = 5,
};

// One tab: its caption, flashing state, the length of the text its view
// holds, and for a channel the member list. The view widget follows the
// signals; the registry and the output pipeline own every change.
class ConversationWindow : public QObject {
    Q_OBJECT
public:
    // Largest text a view accepts; a longer append is cut.
    static constexpr qsizetype kTextLimit = 2 * 1024 * 1024;
    // A view whose text has grown past this is emptied before the next line.
    static constexpr qsizetype kClearThreshold = 1024 * 1024;

    // A channel gets a member list using `nickPrefixes`; null: no list.
    ConversationWindow(const QByteArray& name, int tabMark, const NickPrefixes* nickPrefixes,
                       QObject* parent = nullptr);

    const QByteArray& name() const { return m_name; }
    int tabMark() const { return m_tabMark; }
    int activityCounter() const { return m_activityCounter; }
    // Characters in the view, counting one per paragraph break.
    qsizetype textLength() const { return m_textLength; }
    NickList* nickList() const { return m_nickList; }
    bool hasNickList() const { return m_nickList != nullptr; }
    // Somebody taking part here: a member of the channel, or in a private
    // window the other side, whose nick is the window's name.
    bool hasParticipant(const QByteArray& nick) const;

    // The lines shown, oldest first: the view draws from here, so a tab
    // nobody looks at costs only this.
    const LineStore& lines() const { return m_lines; }

    // Appends `line` as a new paragraph, cut to what the view limit leaves.
    void appendLine(const OutputLine& line);
    void clear();
    void requestScrollToEnd() { emit scrollToEndRequested(); }

signals:
    // `line` is what is now last in lines().
    void lineAppended(const OutputLine& line);
    void cleared();
    void scrollToEndRequested();

private:
    friend class WindowRegistry;

    QByteArray m_name;
    int m_tabMark;
    int m_activityCounter = 0;
    qsizetype m_textLength = 0;
    NickList* m_nickList = nullptr;
    LineStore m_lines;
};
