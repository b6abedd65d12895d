#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>

class ConversationView;
class WindowRegistry;
struct Settings;

// The words of one conversation view under the mouse: the hand cursor over
// bracketed names (and everywhere with Ctrl), quoting and addressing on a
// click, the nick and channel menus on a right click, and addresses opened
// on Ctrl+click. Selection stays the view's own.
class ViewLinks : public QObject {
    Q_OBJECT
public:
    ViewLinks(ConversationView* view, const Settings& settings, const WindowRegistry& windows, bool serverWindow);

    const QByteArray& hoveredWord() const { return m_word; }
    // What a press on `point` with these buttons does; true when it was a
    // link action (the view then leaves the press alone).
    bool press(const QPoint& point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& globalPos);
    void hover(const QPoint& point, Qt::KeyboardModifiers modifiers);

signals:
    void quoteRequested(const QByteArray& name);
    void targetRequested(const QByteArray& name);
    void channelMenuRequested(const QByteArray& channel, const QPoint& globalPos);
    void nickMenuRequested(const QByteArray& nick, const QPoint& globalPos);
    void addressRequested(const QByteArray& address);
    void closeTabRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ConversationView* m_view;
    // Kept apart: the viewport still has events while the view is being
    // destroyed, when the view itself must not be called.
    QWidget* m_viewport;
    const Settings& m_settings;
    const WindowRegistry& m_windows;
    QByteArray m_word;
    // A right press that opened a name's menu: the view's own menu waits.
    bool m_menuShown = false;
};
