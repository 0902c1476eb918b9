/*
 * Checks region capture from the outside: xdotool sends pointer and key events to the X server,
 * and the tests look at the image the callback delivers. The fixture first puts a window of known
 * colours on the screen. Then start() opens a selection whose callback fills result and finished,
 * and the tests poll these through waitFor. A selection is over for a test once the callback has
 * run and overlay() is null again.
 */
#include "platform/capture/OverlayRegionCapture.h"
#include "platform/capture/ScreenRegionOverlay.h"

#include "Tools.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool xdotool(const QStringList& arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

// A window of four coloured quarters at a known place on the screen.
class Quarters : public QWidget {
public:
    Quarters() : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint)
    {
        // The quarters meet at screen position (300, 200), which the coordinates in the tests
        // count on.
        setGeometry(100, 100, 400, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 200, 100, Qt::red);
        painter.fillRect(200, 0, 200, 100, Qt::green);
        painter.fillRect(0, 100, 200, 100, Qt::blue);
        painter.fillRect(200, 100, 200, 100, Qt::yellow);
    }
};

class RegionCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quarters.show();
        // show() returns before the pixels are on the screen, so two opposite quarters are sampled
        // from a real grab until both have their colour.
        ASSERT_TRUE(waitFor(
            [&] {
                const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                return screen.pixelColor(150, 150) == QColor(Qt::red) &&
                       screen.pixelColor(450, 250) == QColor(Qt::yellow);
            },
            5000));
    }

    // Starts a selection and waits until its overlay has the screen.
    void start()
    {
        result.reset();
        finished = false;
        ASSERT_TRUE(capture.captureRegion([this](const std::optional<QImage>& region) {
            result = region;
            finished = true;
        }));
        ASSERT_TRUE(
            waitFor([&] { return capture.overlay() && capture.overlay()->isVisible(); }, 5000));
        // A condition that never holds makes this a plain pause: isVisible() is Qt's own state and
        // doesn't prove that the server has the window up yet.
        waitFor([] { return false; }, 300);
    }

    Quarters quarters;
    OverlayRegionCapture capture;
    std::optional<QImage> result;
    bool finished = false;
};

TEST_F(RegionCaptureTest, ADragGivesThePixelsUnderIt)
{
    start();
    // One selection at a time.
    EXPECT_FALSE(capture.captureRegion([](const std::optional<QImage>&) {}));
    // From the red quarter into the yellow one.
    ASSERT_TRUE(xdotool({"mousemove", "250", "150", "mousedown", "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "300", "200"}));
    ASSERT_TRUE(xdotool({"mousemove", "349", "229", "mouseup", "1"}));
    ASSERT_TRUE(waitFor([&] { return finished; }, 5000));
    ASSERT_TRUE(result.has_value());
    // Both end pixels belong to the region: 250 to 349 is 100 columns, 150 to 229 is 80 rows.
    EXPECT_EQ(result->size(), QSize(100, 80));
    EXPECT_EQ(result->pixelColor(0, 0), QColor(Qt::red));
    // Column 99 of row 0 is screen pixel (349, 150), right of the seam at 300 and above the one at
    // 200.
    EXPECT_EQ(result->pixelColor(99, 0), QColor(Qt::green));
    EXPECT_EQ(result->pixelColor(0, 79), QColor(Qt::blue));
    EXPECT_EQ(result->pixelColor(99, 79), QColor(Qt::yellow));
    // The overlay is gone, and a new selection can start.
    ASSERT_TRUE(waitFor([&] { return !capture.overlay(); }, 3000));
}

TEST_F(RegionCaptureTest, EscapeOrTheRightButtonCancels)
{
    for (const QStringList& cancel :
         {QStringList{"key", "Escape"}, QStringList{"mousemove", "200", "200", "click", "3"}}) {
        start();
        ASSERT_TRUE(xdotool(cancel));
        ASSERT_TRUE(waitFor([&] { return finished; }, 5000)) << cancel.join(' ').toStdString();
        // Cancelling calls the callback too, with no image; finished tells that apart from a
        // callback that never ran.
        EXPECT_FALSE(result.has_value());
        ASSERT_TRUE(waitFor([&] { return !capture.overlay(); }, 3000));
    }
}

} // namespace
