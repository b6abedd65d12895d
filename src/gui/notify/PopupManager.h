#pragma once

#include "notify/PopupWindow.h"
#include "output/PopupNotifier.h"

#include <QList>
#include <QObject>
#include <QPointer>

struct Settings;
class QWidget;
class SmileyPictures;

// The built-in popups: shown in the bottom-right corner of the main window's
// screen, piled upwards, each for `HintDelay` seconds.
class PopupManager : public QObject, public PopupNotifier {
    Q_OBJECT
public:
    PopupManager(const Settings& settings, QWidget* mainWindow);
    ~PopupManager() override;

    // Smileys in the popups' text; must outlive the popups or be unset.
    void setSmileys(const SmileyPictures* smileys) { m_smileys = smileys; }

    void showPopup(const PopupRequest& request) override;
    // Hides every popup and deletes it once control is back in the event loop.
    void closeAll();
    // Deletes every popup now; only where no popup can be on the call stack.
    void destroyAll();
    QList<PopupWindow*> popups() const;
    // Milliseconds a popup stays; by default `HintDelay` seconds. For tests.
    void setDisplayTime(int milliseconds) { m_displayOverride = milliseconds; }

signals:
    // A popup was clicked: bring this conversation to the front.
    void conversationRequested(const QByteArray& window);
    // A private message's popup was right-clicked: the tray stops blinking.
    void privatePopupDismissed();

private:
    const SmileyPictures* m_smileys = nullptr;
    QRect workArea() const;
    void forget(PopupWindow* popup);

    const Settings& m_settings;
    QWidget* m_mainWindow;
    QList<QPointer<PopupWindow>> m_popups;
    int m_defaultHeight = 0;
    int m_displayOverride = -1;
};
