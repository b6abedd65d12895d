// The built-in popups and the desktop's notification service.
#include "ClientFolder.h"
#include "FakeNotificationService.h"
#include "PrivateSessionBus.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "config/Settings.h"
#include "frame/MainWindow.h"
#include "notify/DesktopNotifier.h"
#include "notify/PopupManager.h"
#include "output/OutputPipeline.h"
#include "output/WindowRegistry.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Builds a popup request with no fourth field and a default window of "#a". The tests pass kind 1
// with a channel window and kind 0 with a nickname as the window.
PopupRequest request(const QByteArray& title, const QByteArray& text, int kind, const QByteArray& window = "#a") {
    return PopupRequest{title, text, kind, std::nullopt, window};
}

// Sends only a press, with no release, straight to the widget. sendEvent delivers it
// synchronously, so the popup's handlers have run by the time this returns. The local point (10,
// 10) is mapped to global coordinates for the event.
void click(QWidget* widget, Qt::MouseButton button) {
    const QPoint at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// m_main is declared before m_manager, so it is built first and destroyed last. The manager is
// given its address and outlives nothing it points to.
class Popups : public ::testing::Test {
protected:
    Settings m_settings;
    QWidget m_main;
    PopupManager m_manager{m_settings, &m_main};
};

TEST_F(Popups, PileUpAtTheBottomRightOfTheScreen) {
    // availableGeometry leaves out panels and docks, so the pile must sit inside what remains of
    // the screen.
    const QRect work = m_main.screen()->availableGeometry();
    for (int i = 0; i < 3; ++i)
        m_manager.showPopup(request("bob #a", "line " + QByteArray::number(i), 1));
    const QList<PopupWindow*> shown = m_manager.popups();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0]->geometry().right(), work.right());
    EXPECT_EQ(shown[0]->geometry().bottom(), work.bottom());
    for (int i = 1; i < 3; ++i) {
        // QRect::bottom() is top() + height() - 1, so a popup placed directly above the previous
        // one has its bottom one pixel short of that popup's top.
        EXPECT_EQ(shown[i]->geometry().bottom() + 1, shown[i - 1]->geometry().top()) << "directly above";
        EXPECT_EQ(shown[i]->geometry().right(), work.right());
    }
    for (PopupWindow* popup : shown) {
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(popup->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        EXPECT_FALSE(popup->isActiveWindow());
    }
    // Enough of them reach the top: the pile starts again at the bottom.
    for (int i = 0; i < 200 && m_manager.popups().size() > 1; ++i)
        m_manager.showPopup(request("bob #a", "more", 1));
    // The loop above stops at 200 requests so that the test cannot spin forever if the pile never
    // starts over; it ends as soon as only one popup is left.
    ASSERT_EQ(m_manager.popups().size(), 1);
    EXPECT_EQ(m_manager.popups().first()->geometry().bottom(), work.bottom());
}

TEST_F(Popups, FadeInStayFadeOutAndGo) {
    // Milliseconds: a popup of 100 ms passes through fade-in, shown and fade-out well within the
    // three-second wait below.
    m_manager.setDisplayTime(100);
    m_manager.showPopup(request("bob", QByteArray(300, 'x'), 0, "bob"));
    PopupWindow* popup = m_manager.popups().first();
    // 300 bytes in come out as 255 characters, the last three of them being "...".
    EXPECT_EQ(popup->content().text.size(), 255);
    EXPECT_TRUE(popup->content().text.endsWith(QStringLiteral("...")));
    EXPECT_EQ(popup->state(), PopupWindow::State::FadingIn);
    ASSERT_TRUE(waitFor([&] { return popup->state() == PopupWindow::State::Shown; }, 2000));
    EXPECT_EQ(popup->opacityLevel(), PopupWindow::kFullOpacity);
    ASSERT_TRUE(waitFor([&] { return m_manager.popups().isEmpty(); }, 3000)) << "gone after its time";
}

TEST_F(Popups, ClicksBringTheConversationOrSendThePopupAway) {
    QByteArray requested;
    int dismissed = 0;
    QObject::connect(&m_manager, &PopupManager::conversationRequested, [&](const QByteArray& w) { requested = w; });
    QObject::connect(&m_manager, &PopupManager::privatePopupDismissed, [&] { ++dismissed; });
    // A display time of 0 means the popup stays until clicked or closed.
    m_manager.setDisplayTime(0); // until sent away
    m_manager.showPopup(request("bob", "psst", 0, "bob"));
    m_manager.showPopup(request("carol #a", "hi", 1, "#a"));
    const QList<PopupWindow*> shown = m_manager.popups();
    // shown[1] is the second popup, the channel line. A left click asks for the conversation of
    // its window, "#a".
    click(shown[1], Qt::LeftButton);
    EXPECT_EQ(requested, "#a");
    ASSERT_TRUE(waitFor([&] { return shown[0]->state() == PopupWindow::State::Shown; }, 2000));
    // Gives any timer 200 ms to act, showing that with a display time of 0 nothing closes the
    // popups by itself.
    spinEventLoop(200);
    EXPECT_EQ(m_manager.popups().size(), 2) << "display time 0 stays";
    // shown was copied before any popup closed, so shown[0] is still the private popup even after
    // the list changes.
    click(shown[0], Qt::RightButton);
    EXPECT_EQ(dismissed, 1) << "a private message's popup stops the tray blinking";
    ASSERT_TRUE(waitFor([&] { return m_manager.popups().size() == 1; }, 2000));
    m_manager.closeAll();
    EXPECT_TRUE(m_manager.popups().isEmpty());
}

// A click on a popup while the window is in the tray restores the window,
// which closes every popup, the clicked one included, inside its own handler.
TEST_F(Popups, AClickThatClosesEveryPopupLeavesTheClickedOneToTheEventLoop) {
    m_manager.setDisplayTime(0);
    // With closeAll connected directly, every popup is closed from inside the click handler of one
    // of them, as happens when the window is restored from the tray.
    QObject::connect(&m_manager, &PopupManager::conversationRequested, &m_manager, &PopupManager::closeAll);
    m_manager.showPopup(request("bob", "psst", 0, "bob"));
    // The QPointer becomes null when the popup is deleted, so the test can see whether it is still
    // alive without touching freed memory.
    QPointer<PopupWindow> popup = m_manager.popups().first();
    click(popup, Qt::LeftButton);
    EXPECT_TRUE(m_manager.popups().isEmpty());
    ASSERT_FALSE(popup.isNull()) << "still alive after its own click";
    EXPECT_FALSE(popup->isVisible());
    // Deleted once control is back in the event loop it was closed from.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST(PopupsInTheWindow, ALineInAnInactiveWindowRaisesAPopupAndActivationClosesThem) {
    const ClientFolder folder("[Main]\r\nPopupAlways=1\r\nPopupTrayOnly=0\r\nPopupAll=1\r\nNickname=me\r\n"
                              "[IRC-Servers]\r\nServerCount=1\r\nServer1=irc.example:6667\r\n");
    ASSERT_TRUE(folder.isValid());
    Client client;
    folder.load(client);
    MainWindow window(client);
    window.show();
    client.windows()->createWindow("#a");
    // The line is printed to the "bob" window. The popup's text keeps the message part unchanged,
    // tag included, because it is shown as plain text.
    client.output()->printLine("bob", ":09:[me] <bob> psst <img src=x>");
    ASSERT_EQ(window.popups()->popups().size(), 1);
    const PopupWindow* popup = window.popups()->popups().first();
    EXPECT_EQ(popup->content().kind, 0);
    EXPECT_EQ(popup->content().title, QStringLiteral("bob"));
    EXPECT_EQ(popup->content().text, QStringLiteral("psst <img src=x>")) << "plain text, as written";
    // Activation is sent synchronously; closing every popup on it happens before sendEvent
    // returns.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_TRUE(window.popups()->popups().isEmpty());
    // The menu's two groups.
    window.findChild<QAction*>(QStringLiteral("PrivateOnly1"))->trigger();
    EXPECT_TRUE(client.settings().popupPrivateOnly);
    EXPECT_FALSE(client.settings().popupAll);
    EXPECT_TRUE(client.settings().popupAlways);
}

class DesktopNotifications : public ::testing::Test {
protected:
    void SetUp() override {
        // The private bus needs dbus-daemon; without it the whole fixture is skipped rather than
        // failed.
        if (!m_bus.start())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_FALSE(m_bus.address().isEmpty());
    }
    // Connections are named, and connectToBus with a name already in use returns the existing
    // connection. Disconnecting both names makes the next test open fresh ones on its own bus.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }
    PrivateSessionBus m_bus;
};

TEST_F(DesktopNotifications, ShowReplaceEscapeAndComeBackOnTheDefaultAction) {
    QDBusConnection serviceBus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("service"));
    QDBusConnection clientBus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client"));
    ASSERT_TRUE(serviceBus.isConnected() && clientBus.isConnected());
    Settings settings;
    // hintDelay is given in seconds; 5 turns into the 5000 ms time-out checked below.
    settings.hintDelay = 5;
    DesktopNotifier notifier(settings, clientBus);
    // The notifier exists before any service does; it must notice the service's registration later
    // without being rebuilt.
    EXPECT_FALSE(notifier.isAvailable()) << "no service yet";

    FakeNotificationService service;
    // The fake's slots answer the calls and its signals carry ActionInvoked, so both kinds are
    // exported.
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(waitFor([&] { return notifier.isAvailable(); }, 3000));

    // The service lives on this very thread, so a blocking call to it could
    // only end by its time-out: the popup must go out without one.
    QElapsedTimer clock;
    clock.start();
    notifier.showPopup(PopupRequest{"bob", "a <b>bold</b> & claim", 0, std::nullopt, "bob"});
    // A blocking call would wait for the time-out, because the service can only answer once this
    // thread returns to its event loop.
    EXPECT_LT(clock.elapsed(), 1000) << "no blocking call to the bus";
    ASSERT_TRUE(waitFor([&] { return service.shown.size() == 1; }, 3000));
    EXPECT_EQ(service.shown[0].summary, QStringLiteral("bob"));
    EXPECT_EQ(service.shown[0].body, QStringLiteral("a &lt;b&gt;bold&lt;/b&gt; &amp; claim"))
        << "the service reads markup, so the text is escaped";
    // The first notification for a conversation replaces nothing (0). It goes out with urgency 2
    // and the time-out derived from hintDelay.
    EXPECT_EQ(service.shown[0].replaces, 0u);
    EXPECT_EQ(service.shown[0].urgency, 2);
    EXPECT_EQ(service.shown[0].timeout, 5000);
    // The desktop matches the notification to the installed menu entry and
    // icon by these names.
    const QString data = QStringLiteral(QUORVEL_SOURCE_DIR "/data/");
    EXPECT_TRUE(QFile::exists(data + service.shown[0].desktopEntry + ".desktop"))
        << service.shown[0].desktopEntry.toStdString();
    EXPECT_TRUE(QFile::exists(data + service.shown[0].appIcon + ".svg")) << service.shown[0].appIcon.toStdString();

    // The second request can replace the first only once the notifier knows the id returned for
    // it.
    spinEventLoop(100); // the reply with the id arrives
    notifier.showPopup(PopupRequest{"bob", QByteArray(300, 'y'), 0, std::nullopt, "bob"});
    ASSERT_TRUE(waitFor([&] { return service.shown.size() == 2; }, 3000));
    // The fake replied with id 7 to the first notification, and the next one for the same window
    // "bob" replaces it.
    EXPECT_EQ(service.shown[1].replaces, 7u) << "the conversation's notification is replaced";
    // The 300 bytes are cut to 255 characters, as in the built-in popup.
    EXPECT_EQ(service.shown[1].body.size(), 255);

    QByteArray requested;
    QObject::connect(&notifier, &DesktopNotifier::conversationRequested, [&](const QByteArray& w) { requested = w; });
    // The default action on notification 7 maps back to the window that notification was shown
    // for, "bob".
    emit service.ActionInvoked(7, QStringLiteral("default"));
    ASSERT_TRUE(waitFor([&] { return !requested.isEmpty(); }, 3000));
    EXPECT_EQ(requested, "bob");
    // With false as the second argument, bodyText returns the text unescaped.
    EXPECT_EQ(DesktopNotifier::bodyText("<i>x</i>", false), QStringLiteral("<i>x</i>"));
}

TEST_F(DesktopNotifications, TextGoesAsItIsToAServiceWithoutMarkupAndTheServiceMayGo) {
    QDBusConnection serviceBus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("service"));
    QDBusConnection clientBus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client"));
    ASSERT_TRUE(serviceBus.isConnected() && clientBus.isConnected());
    FakeNotificationService service;
    // The fake reports no markup capability, so the notifier must send "x < y" without escaping.
    service.markup = false;
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    Settings settings;
    DesktopNotifier notifier(settings, clientBus);
    // Already running when the notifier starts: the first answer tells.
    ASSERT_TRUE(waitFor([&] { return notifier.isAvailable(); }, 3000));
    // The capabilities reply must be in before showPopup, or the notifier would not yet know that
    // the service reads no markup.
    spinEventLoop(200); // the capabilities arrive
    notifier.showPopup(PopupRequest{"bob", "x < y", 0, std::nullopt, "bob"});
    ASSERT_TRUE(waitFor([&] { return service.shown.size() == 1; }, 3000));
    EXPECT_EQ(service.shown[0].body, QStringLiteral("x < y"));

    // Losing the name on the bus is enough for the notifier to report the service as unavailable.
    ASSERT_TRUE(serviceBus.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
    EXPECT_TRUE(waitFor([&] { return !notifier.isAvailable(); }, 3000));
}

} // namespace
