#pragma once

#include <QFont>
#include <QWidget>

class ChannelListView;
class ConversationView;
class ConversationWindow;
class NickListView;
class QSplitter;
struct Settings;

// One tab's contents: the text view and, for a channel, the nick list beside
// it behind a splitter. It follows its ConversationWindow.
class ConversationPage : public QWidget {
    Q_OBJECT
public:
    ConversationPage(ConversationWindow* window, Settings& settings, QWidget* parent = nullptr);

    ConversationWindow* window() const { return m_window; }
    ConversationView* view() const { return m_view; }
    NickListView* nickListView() const { return m_nickList; }
    // The channel-list tab shows its grid instead of the text view.
    void showChannelList(ChannelListView* list);
    ChannelListView* channelListView() const { return m_channelList; }
    void applyScheme(const Settings& settings);
    // The text font of the settings (FName, FSize, FStyle), falling back to
    // a fixed-pitch face when the named one is missing.
    static QFont settingsFont(const Settings& settings);

signals:
    // The user moved the splitter: the new width of the nick list.
    void nickListWidthChanged(int width);

private:
    ConversationWindow* m_window;
    ConversationView* m_view = nullptr;
    NickListView* m_nickList = nullptr;
    QSplitter* m_splitter = nullptr;
    ChannelListView* m_channelList = nullptr;
};
