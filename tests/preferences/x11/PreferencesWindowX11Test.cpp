// The preferences window under the real window manager, driven with
// xdotool: the About pane's page (drawn by the web helper in a native window
// of the pane's own) neither moves the window nor replaces its native window,
// nor leaves its toolbar button drawn pressed.

#include "PreferencesDesktop.h"
#include "Tools.h"
#include "X11Probe.h"

#include "foundation/vocabulary/UiTitles.h"
#include "platform/web/HostedWebPage.h"
#include "platform/web/WebHelperClient.h"
#include "preferences/about/AboutPane.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesToolBar.h"
#include "preferences/window/PreferencesWindow.h"

#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class PlainPane : public PreferencesPane {
public:
    PlainPane() { setFixedSize(600, 280); }
};

class PreferencesWindowX11Test : public ::testing::Test, protected PreferencesDesktop {
protected:
    void SetUp() override
    {
        window.setPaneFactory(PrefsPane::System, [] { return new PlainPane; });
        window.setPaneFactory(PrefsPane::About, [this] {
            // Nobody listens there: the page fails at once.
            about = new AboutPane({settings, guiUpdates, alert, desktopApps, systemClipboard},
                                  webPages, QUrl(QStringLiteral("http://127.0.0.1:9/")));
            return about;
        });
        window.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window(), 10000));
    }
    void TearDown() override { window.closeWindow(); }

    bool clickOn(QWidget* widget)
    {
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        const bool sent =
            runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(centre.x()),
                     QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")})
                .exitCode == 0;
        waitFor([] { return false; }, 300);
        return sent;
    }

    WebHelperClient webPages{{builtProgram(QStringLiteral("tessarine-web")), QString()}};
    PreferencesWindow window{&desktopApps};
    AboutPane* about = nullptr;
};

} // namespace

TEST_F(PreferencesWindowX11Test, TheAboutPaneKeepsTheWindowInPlaceAndNoButtonStaysPressed)
{
    QWidget* shown = window.window();
    shown->move(60, 80);
    ASSERT_TRUE(waitFor([&] { return shown->pos() == QPoint(60, 80); }, 5000));
    const WId before = shown->winId();

    QToolButton* aboutButton = window.toolBar()->button(PrefsPane::About);
    ASSERT_TRUE(clickOn(aboutButton));
    // The web helper starts the web engine first: under a full parallel test
    // run that has taken over ten seconds.
    ASSERT_TRUE(
        waitFor([&] { return about && about->webPage() && about->webPage()->isOpen(); }, 30000));
    ASSERT_TRUE(waitFor([&] { return webPages.helperPid() > 0; }, 30000));
    // The helper has shown the page (its failure) once the spinner stops.
    ASSERT_TRUE(waitFor([&] { return about->progressBar()->isHidden(); }, 30000));
    waitFor([] { return false; }, 1000);
    // The page is the helper's, inside the pane: the window keeps its native
    // window, and the helper has no window of its own on the screen.
    EXPECT_EQ(shown->winId(), before);
    const QRect pageOnScreen(about->webPage()->mapToGlobal(QPoint(0, 0)), about->webPage()->size());
    for (const X11Probe::Window& helperWindow : X11Probe::visibleWindowsOf(webPages.helperPid()))
        EXPECT_EQ(helperWindow.geometry, pageOnScreen);
    EXPECT_EQ(shown->pos(), QPoint(60, 80));
    EXPECT_GT(shown->height(), 280);

    ASSERT_TRUE(clickOn(window.toolBar()->button(PrefsPane::System)));
    EXPECT_EQ(window.selectedPane(), PrefsPane::System);
    EXPECT_FALSE(aboutButton->isDown());
    EXPECT_FALSE(aboutButton->underMouse());
    EXPECT_EQ(shown->pos(), QPoint(60, 80));
}
