#include "frame/DesktopPalette.h"
#include "FakeAppearancePortal.h"
#include "PrivateSessionBus.h"
#include "WaitFor.h"
#include "notify/PopupWindow.h"
#include "output/Palette.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

double contrast(const QColor& a, const QColor& b) {
    return Palette::contrast(a.rgb() & 0xFFFFFF, b.rgb() & 0xFFFFFF);
}

class DesktopPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_before = QApplication::palette();
        if (!m_bus.start())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_FALSE(m_bus.address().isEmpty());
    }
    void TearDown() override {
        // The palette is the whole test program's.
        QApplication::setPalette(m_before);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }
    bool startPortal(FakeAppearancePortal& portal) {
        QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("portal"));
        return bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
               bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    QDBusConnection programBus() const {
        return QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("program"));
    }

    QPalette m_before;
    PrivateSessionBus m_bus;
};

} // namespace

TEST_F(DesktopPaletteTest, ADarkDesktopAtStartGivesADarkFrame) {
    ASSERT_FALSE(DesktopPalette::isDark(QApplication::palette())) << "the test platform's palette is light";
    FakeAppearancePortal portal;
    portal.colourScheme = 1;
    ASSERT_TRUE(startPortal(portal));
    DesktopPalette palette(programBus());
    EXPECT_FALSE(palette.isOwnDarkApplied()) << "the portal is asked, not waited for";
    ASSERT_TRUE(waitFor([&] { return palette.isOwnDarkApplied(); }, 3000));
    EXPECT_TRUE(DesktopPalette::isDark(QApplication::palette()));
    EXPECT_EQ(portal.reads, 1);
}

TEST_F(DesktopPaletteTest, TheFrameFollowsTheDesktopWhenItChanges) {
    // The portal comes after the program (a desktop session starting late).
    DesktopPalette palette(programBus());
    FakeAppearancePortal portal;
    ASSERT_TRUE(startPortal(portal));
    struct Step {
        uint scheme;
        bool dark;
    };
    for (const Step step : {Step{1, true}, Step{2, false}, Step{1, true}, Step{0, false}}) {
        portal.change(step.scheme);
        ASSERT_TRUE(waitFor([&] { return palette.isOwnDarkApplied() == step.dark; }, 3000)) << step.scheme;
        EXPECT_EQ(DesktopPalette::isDark(QApplication::palette()), step.dark) << step.scheme;
    }
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), m_before.color(QPalette::Window))
        << "the toolkit's own palette comes back";
}

TEST_F(DesktopPaletteTest, WithoutAPortalThePaletteStaysAsGiven) {
    DesktopPalette palette(programBus());
    spinEventLoop(300);
    EXPECT_FALSE(palette.isOwnDarkApplied());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), m_before.color(QPalette::Window));
}

// Dark frame or light, every text a dialog or popup shows must be readable.
TEST(DesktopPaletteColours, TextsAreReadableInTheDarkPaletteAndOnEveryPopup) {
    const QPalette dark = DesktopPalette::darkPalette();
    EXPECT_TRUE(DesktopPalette::isDark(dark));
    struct Pair {
        QPalette::ColorRole text, background;
    };
    for (const Pair& pair :
         {Pair{QPalette::WindowText, QPalette::Window}, Pair{QPalette::Text, QPalette::Base},
          Pair{QPalette::ButtonText, QPalette::Button}, Pair{QPalette::HighlightedText, QPalette::Highlight},
          Pair{QPalette::ToolTipText, QPalette::ToolTipBase}})
        EXPECT_GE(contrast(dark.color(pair.text), dark.color(pair.background)), 4.5)
            << int(pair.text) << " on " << int(pair.background);
    for (const bool darkDesktop : {false, true}) {
        for (int kind = 0; kind <= 2; ++kind) {
            const PopupWindow::Colours colours = PopupWindow::colours(kind, darkDesktop);
            EXPECT_GE(contrast(colours.text, colours.background), 4.5) << "kind " << kind << " dark " << darkDesktop;
            EXPECT_EQ(colours.background.lightness() < 128, darkDesktop) << "kind " << kind;
        }
    }
}
