#pragma once

#include <QToolBar>

class MainMenuBar;
class QAction;

// The tool bar: buttons for the most used commands, each doing what its
// menu item does. Pictures come from the desktop's icon theme, with
// pictures of our own (IconSet) where the theme has none.
class MainToolBar : public QToolBar {
    Q_OBJECT
public:
    MainToolBar(MainMenuBar& menus, QWidget* parent);

    // Picture 12 (sound on) or 13 (off) on the sound button.
    void showSoundState(bool on);
    // Without an audio output the sound button is off, for both its buttons.
    void setSoundAvailable(bool available);

signals:
    void closeActiveTabRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* button(const char* objectName, const char* hint, const char* themeIcon, QAction* command);
    void spacer(bool stretch = false);

    MainMenuBar& m_menus;
    QAction* m_sound = nullptr;
};
