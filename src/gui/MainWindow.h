#pragma once

#include "app/FrameLifecycle.h"
#include "output/FrameState.h"
#include "smileys/SmileyPictures.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class Client;
class AboutDialog;
class OptionsDialog;
class SmileyPicker;
class ColourPickerDialog;
class InputBoxDialog;
class SmileyReplacer;
class FindDialog;
class CommandsMenu;
class MainToolBar;
class TrayIcon;
class DccWindows;
class MainMenuBar;
class QToolBar;
class QVBoxLayout;
class DesktopNotifier;
class Notifications;
class PopupManager;
class ConversationMenus;
class ConversationPage;
class CountdownOverlay;
class MultiRowTabBar;
class QAction;
class QActionGroup;
class QLabel;
class InputLine;
class QMenu;
class QMessageBox;
class QStackedWidget;
class StatusSwatch;
class WindowRegistry;

// The frame: tab strip, input line, status bar and menus. It shows the
// client's state and turns the user's actions into calls on the client.
class MainWindow : public QMainWindow, public FrameState {
    Q_OBJECT
public:
    explicit MainWindow(Client& client, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A running copy was asked to show itself by a second start.
    void wakeUp();
    // Closes without asking anything: signals and the end of the session.
    void closeWithoutQuestions();
    // File > Exit and the tray's Exit: closes, asking first when connected,
    // whatever the close button is set to do.
    void requestExit();
    // Runs the deferred start-up actions once.
    void runDeferredStartup();
    // "Options"; `soundSetup` opens it on the Sounds page. An open dialog
    // comes to the front instead.
    void openOptions(bool soundSetup = false);
    OptionsDialog* optionsDialog() const;
    const SmileyPictures& smileys() const { return m_smileys; }
    SmileyPicker* smileyPicker() const;
    ColourPickerDialog* colourPicker() const;
    InputBoxDialog* inputBox() const;
    // Where "Run at system startup" writes; tests point it elsewhere.
    void setAutostartFolder(const QString& configHome) { m_autostartFolder = configHome; }

    QLabel* statusPanel(int index) const { return m_statusPanels.at(index); }
    MultiRowTabBar* tabBar() const { return m_tabBar; }
    MainMenuBar* menus2() const { return m_bar; }
    MainToolBar* toolBar() const { return m_toolBarWidget; }
    TrayIcon* tray() const { return m_tray; }
    DccWindows* dccWindows() const { return m_dccWindows; }
    FindDialog* findDialog() const { return m_find; }
    // Hides the window in the tray (when the desktop has one) as the close
    // button and Esc do with XMinimize.
    void minimizeAsClose();
    void restoreFromTray();
    ConversationPage* page(int index) const;
    InputLine* inputLine() const { return m_input; }
    CountdownOverlay* countdown() const { return m_countdown; }
    ConversationMenus* menus() const { return m_menus; }
    CommandsMenu* commandsMenu() const { return m_commandsMenu; }
    PopupManager* popups() const { return m_popups; }
    DesktopNotifier* desktopNotifier() const { return m_desktopNotifier; }
    // The "Multiline text" dialog for these lines (none: empty).
    void openMultiLineSender(const QList<QByteArray>& lines);

    bool isInputLineEmpty() const override;
    bool isMinimizedToTray() const override;
    bool isForeground() const override;

signals:
    // OneInstance was changed in the Options dialog.
    void oneInstanceChanged(bool on);
    // The close sequence has ended and the window is closed: the program ends,
    // hidden in the tray or not.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createMenus();
    void createStatusBar();
    void followIdlePass();
    void createPopups();
    void showConversation(const QByteArray& window);
    void applyGeometry();
    void storeGeometry();
    void closeFrom(FrameLifecycle::CloseSource source);
    void askToExit();
    void startCloseSequence();
    void finishCloseSequence();

    // Following the window registry.
    void addPage(int index);
    void removePage(int index);
    void movePage(int from, int to);
    void showActive(int index);

    // The user's actions.
    void tabPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void quoteIntoInput(const QByteArray& name);
    void focusInputLine();
    void toggleMultipage();
    // A Yes/No question of the program's that nothing waits for.
    QMessageBox* askYesNo(const QString& objectName, const QByteArray& text, std::function<void(bool yes)> answered);
    void toggleWordWrap();
    void clearScreen();
    void toggleAutoscroll();
    void setAlwaysOnTop(bool on);
    void setInputOnTop(bool top);
    void stepOpacity(bool up);
    void viewReadme();
    void showAbout();
    void openFind();
    void runFind();
    void searchAgain();
    void applyColours();
    // The smiley picker at a horizontal position of the screen, −1 for the
    // default place.
    void openSmileyPicker(int globalX);
    // Where a small window `height` tall goes at screen column `left`.
    QPoint besideInputLine(int left, int height) const;
    // "Color Console" and "Set Line Color".
    void openColourPicker(bool lineColour);
    // The input box of status panel 1 (server) or 2 (target).
    void openInputBox(int panel);

    Client& m_client;
    WindowRegistry& m_windows;
    MultiRowTabBar* m_tabBar = nullptr;
    QStackedWidget* m_stack = nullptr;
    InputLine* m_input = nullptr;
    std::array<QLabel*, 5> m_statusPanels{};
    StatusSwatch* m_swatch = nullptr;
    CountdownOverlay* m_countdown = nullptr;
    ConversationMenus* m_menus = nullptr;
    CommandsMenu* m_commandsMenu = nullptr;
    PopupManager* m_popups = nullptr;
    DesktopNotifier* m_desktopNotifier = nullptr;
    Notifications* m_notifications = nullptr;
    MainMenuBar* m_bar = nullptr;
    QToolBar* m_toolBar = nullptr;
    MainToolBar* m_toolBarWidget = nullptr;
    QVBoxLayout* m_layout = nullptr;
    TrayIcon* m_tray = nullptr;
    DccWindows* m_dccWindows = nullptr;
    QPointer<AboutDialog> m_about;
    QPointer<OptionsDialog> m_options;
    SmileyPictures m_smileys;
    std::unique_ptr<SmileyReplacer> m_smileyPath;
    QPointer<SmileyPicker> m_picker;
    QPointer<ColourPickerDialog> m_colourPicker;
    QPointer<InputBoxDialog> m_inputBox;
    QString m_autostartFolder;
    // The page the Options dialog showed last; not saved.
    int m_lastOptionsPage = 0;
    FindDialog* m_find = nullptr;
    // The last search, which Find Next repeats; empty: none.
    QByteArray m_searchText;
    bool m_searchCase = false;
    bool m_searchWord = false;
    FrameLifecycle m_frame;
    // What the close() under way was asked by; a close event without one came
    // from the window manager.
    FrameLifecycle::CloseSource m_closeSource = FrameLifecycle::CloseSource::Window;
    bool m_minimizeFromClose = false;
    QSize m_sizeBeforeMaximize;
    // The exit question while it is open: a termination signal answers it.
    QPointer<QMessageBox> m_exitQuestion;
    QPointer<QMessageBox> m_multipageQuestion;
    bool m_followingRegistry = false;
    bool m_busyCursor = false;
    bool m_startupPending = true;
};
