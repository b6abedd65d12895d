#include "frame/MainWindowCaptions.h"

#include "app/Client.h"
#include "conversation/PlainText.h"
#include "irc/IrcConnection.h"
#include "output/ConversationWindow.h"
#include "output/StatusPanels.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QWidget>

namespace {

enum class Kind { Menu, Item, Hint };

struct Caption {
    const char* section;
    int key;
    const char* english;
    Kind kind;
    const char* objectName;
};

// The window's captions by language key; the tray's "Exit" shares key 9.
const Caption kCaptions[] = {
    {"Main", 1, "&File", Kind::Menu, "File1"},
    {"Main", 2, "&View", Kind::Menu, "View1"},
    {"Main", 3, "&Commands", Kind::Menu, "Commands1"},
    {"Main", 4, "&Language", Kind::Menu, "Language1"},
    {"Main", 5, "&Help", Kind::Menu, "Help1"},
    {"Main", 8, "Options", Kind::Item, "Options1"},
    {"Main", 9, "Exit", Kind::Item, "Exit1"},
    {"Main", 9, "Exit", Kind::Item, "Exit2"},
    {"Main", 10, "Find Text", Kind::Item, "FindText1"},
    {"Main", 11, "Colors", Kind::Menu, "Colors1"},
    {"Main", 12, "Input Console", Kind::Menu, "InputConsole1"},
    {"Main", 13, "Output Mode", Kind::Menu, "OutputMode1"},
    {"Main", 14, "Toolbar", Kind::Item, "Toolbar1"},
    {"Main", 15, "Word Wrap", Kind::Item, "Wordwrap1"},
    {"Main", 16, "Multipage Mode", Kind::Item, "Pause1"},
    {"Main", 17, "Autoscroll", Kind::Item, "Autoscroll1"},
    {"Main", 18, "Clear Screen", Kind::Item, "Clearscreen1"},
    {"Main", 19, "Monochrome", Kind::Item, "Monochrome1"},
    {"Main", 20, "Colored", Kind::Item, "Colored1"},
    {"Main", 21, "ANSI", Kind::Item, "ANSI1"},
    {"Main", 22, "Color Console", Kind::Item, "ColorConsole1"},
    {"Main", 23, "Top", Kind::Item, "Top1"},
    {"Main", 24, "Bottom", Kind::Item, "Bottom1"},
    {"Main", 25, "Normal", Kind::Item, "Normal1"},
    {"Main", 26, "Debug", Kind::Item, "Debug1"},
    {"Main", 27, "Join", Kind::Item, "Join1"},
    {"Main", 28, "Part", Kind::Item, "Part1"},
    {"Main", 29, "List", Kind::Item, "List1"},
    {"Main", 30, "Topic", Kind::Item, "Topic1"},
    {"Main", 31, "Nick", Kind::Item, "Nick1"},
    {"Main", 32, "Kick", Kind::Item, "Kick1"},
    {"Main", 33, "Invite", Kind::Item, "Invite1"},
    {"Main", 34, "Notice", Kind::Item, "Notice1"},
    {"Main", 35, "Away", Kind::Item, "Away1"},
    {"Main", 36, "Names", Kind::Item, "Names1"},
    {"Main", 37, "Whois", Kind::Item, "Whois1"},
    {"Main", 38, "Mode", Kind::Item, "Mode1"},
    {"Main", 39, "Quit", Kind::Item, "Quit1"},
    {"Main", 40, "CTCP", Kind::Menu, "CTCP1"},
    {"Main", 41, "Finger", Kind::Item, "Finger1"},
    {"Main", 42, "Ping", Kind::Item, "Ping1"},
    {"Main", 43, "Time", Kind::Item, "Time1"},
    {"Main", 44, "Version", Kind::Item, "Version1"},
    {"Main", 45, "Client Info", Kind::Item, "ClientInfo1"},
    {"Main", 46, "View Readme", Kind::Item, "ViewReadme1"},
    {"Main", 47, "About Quorvel", Kind::Item, "About1"},
    {"Main", 48, "Sound Setup", Kind::Item, "SoundSetup1"},
    {"Main", 49, "Sound", Kind::Item, "Sound1"},
    {"Main", 50, "Enable Sound", Kind::Item, "EnableSound1"},
    {"Main", 52, "Popup Messages", Kind::Menu, "PopupMessages1"},
    {"Main", 53, "Never", Kind::Item, "Never1"},
    {"Main", 54, "Popup Always", Kind::Item, "Always1"},
    {"Main", 55, "Tray Minimized Only", Kind::Item, "ray1"},
    {"Main", 56, "Tray Minimized Or No Focus", Kind::Item, "Ifnofocus1"},
    {"Main", 57, "All Messages", Kind::Item, "Allmessages1"},
    {"Main", 58, "Active Channel Only", Kind::Item, "Activechannelonly1"},
    {"Main", 59, "Inactive Channel(s) Only", Kind::Item, "Inactivechannelonly1"},
    {"Main", 60, "Always On Top", Kind::Item, "AlwaysOnTop1"},
    {"Main", 61, "Icrease Opacity", Kind::Item, "IcreaseOpacity1"},
    {"Main", 62, "Decrease Opacity", Kind::Item, "DecreaseOpacity1"},
    {"Main", 64, "DCC Send File", Kind::Item, "DCCSendFile1"},
    {"Main", 65, "Plugins", Kind::Menu, "Plugins1"},
    {"Main", 66, "Open Quorvel", Kind::Item, "Open1"},
    {"Main", 67, "Quorvel in WWW", Kind::Item, "WWW1"},
    {"Main", 68, "About...", Kind::Item, "About2"},
    {"Main", 72, "Set Line Color", Kind::Item, "SetLineColor1"},
    {"Main", 73, "Private Only", Kind::Item, "PrivateOnly1"},
    {"Main", 74, "Undo", Kind::Item, "Undo1"},
    {"Main", 75, "Cut", Kind::Item, "Cut1"},
    {"Main", 76, "Copy", Kind::Item, "Copy1"},
    {"Main", 77, "Paste", Kind::Item, "Paste1"},
    {"Main", 78, "Smile", Kind::Item, "Smile1"},
    {"Main", 79, "Select All", Kind::Item, "SelectAll1"},
    {"Hints", 1, "Connect/Disconnect", Kind::Hint, "ToolButton1"},
    {"Hints", 2, "Options", Kind::Hint, "ToolButton2"},
    {"Hints", 3, "Find", Kind::Hint, "ToolButton4"},
    {"Hints", 4, "Monochrome Mode", Kind::Hint, "ToolButton5"},
    {"Hints", 5, "ANSI Mode", Kind::Hint, "ToolButton6"},
    {"Hints", 6, "Clear Screen", Kind::Hint, "ToolButton7"},
    {"Hints", 7, "Join Channel", Kind::Hint, "ToolButton9"},
    {"Hints", 8, "Part Channel", Kind::Hint, "ToolButton10"},
    {"Hints", 10, "About Quorvel", Kind::Hint, "ToolButton15"},
    {"Hints", 14, "Close Active Tab", Kind::Hint, "ToolButton17"},
    {"Hints", 15, "DCC Send File", Kind::Hint, "ToolButton13"},
    {"Hints", 16, "Sound Setup", Kind::Hint, "ToolButton3"},
    {"Hints", 27, "Away/Back", Kind::Hint, "ToolButton8"},
};

QString unicode(const QByteArray& text) {
    return Text::toUnicode(text);
}

// An item's text keeps what follows a tab (a shortcut shown by hand).
void setItemText(QAction* action, const QString& text) {
    const qsizetype tab = action->text().indexOf(QLatin1Char('\t'));
    action->setText(tab < 0 ? text : text + action->text().mid(tab));
}

} // namespace

MainWindowCaptions::MainWindowCaptions(Client& client, QMainWindow* window, QMenu* trayMenu)
    : QObject(window), m_client(client), m_window(window), m_trayMenu(trayMenu) {
    connect(&m_client, &Client::languageChanged, this, &MainWindowCaptions::apply);
    apply();
}

void MainWindowCaptions::apply() {
    const LanguageCaptions& captions = m_client.captions();
    for (const Caption& c : kCaptions) {
        const QString text = unicode(captions.caption(c.section, c.key, c.english));
        const QString name = QString::fromLatin1(c.objectName);
        if (c.kind == Kind::Menu) {
            if (auto* menu = m_window->findChild<QMenu*>(name))
                menu->setTitle(text);
            continue;
        }
        QAction* action = m_window->findChild<QAction*>(name);
        if (!action && m_trayMenu)
            action = m_trayMenu->findChild<QAction*>(name);
        if (!action)
            continue;
        if (c.kind == Kind::Hint) {
            action->setText(text);
            action->setToolTip(PlainText::toolTip(text));
        } else {
            setItemText(action, text);
        }
    }

    // The Connect item as the connection stands now.
    if (auto* connectItem = m_window->findChild<QAction*>(QStringLiteral("Connect1"))) {
        const bool active = m_client.isConnectionActive();
        connectItem->setText(unicode(captions.caption("Main", active ? 7 : 6, active ? "Disconnect" : "Connect")));
    }

    // The status bar's hints follow the text rule one by one.
    const LanguageTexts& language = m_client.language();
    if (QStatusBar* bar = m_window->statusBar()) {
        for (int panel = 0; panel < int(StatusPanels::kWidths.size()); ++panel) {
            const StatusPanels::Hint hint = StatusPanels::hint(panel, false, false);
            auto* widget = bar->findChild<QWidget*>(QStringLiteral("StatusPanel%1").arg(panel));
            if (widget && hint.languageKey > 0)
                widget->setToolTip(PlainText::toolTip(unicode(language.text("Hints", hint.languageKey, hint.text))));
        }
    }

    // The channel-list tab is known by the hint of its button. While one is
    // open, the button keeps that tab's caption so it is still found.
    WindowRegistry* windows = m_client.windows();
    QByteArray listCaption = captions.caption("Hints", 9, "Channels List");
    if (windows) {
        for (int i = 0; i < windows->count(); ++i) {
            if (windows->kind(i) == WindowKind::ChannelListWindow)
                listCaption = windows->caption(i);
        }
        windows->setChannelListCaption(listCaption);
    }
    if (auto* button = m_window->findChild<QAction*>(QStringLiteral("ToolButton11"))) {
        button->setText(unicode(listCaption));
        button->setToolTip(PlainText::toolTip(unicode(listCaption)));
    }
}
