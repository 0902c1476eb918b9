/*
 * Checks a push button whose state flips while the mouse holds it down and whose colours move to
 * the new state by animation. The state changes at the press or release itself, but the displayed
 * colours arrive later, so tests on a shown button call settle() before comparing colours after a
 * state change. The last tests cover shadow fallbacks, setters and title placement, partly on
 * buttons that are never shown.
 */
#include "foundation/controls/ToggleButton.h"

#include "Tools.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The four colours all differ, so a displayed colour tells which of the configured values it came
// from.
const QColor kNormal(10, 20, 30);
const QColor kActive(200, 100, 50);
const QColor kText(1, 2, 3);
const QColor kActiveText(250, 250, 250);

// The window must be declared before the button, whose initialiser passes it as parent. The window
// then owns the button, which is why the button is a plain pointer and is never deleted here.
struct ButtonFixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ToggleButton* button = new ToggleButton(QStringLiteral("Press"), window.get());

    ButtonFixture()
    {
        window->resize(300, 200);
        // Mouse positions in the tests are relative to the button: with 120 by 40 pixels, (10, 10)
        // is inside and (200, 10) is outside.
        button->setGeometry(50, 50, 120, 40);
        button->setBackgroundColor(kNormal);
        button->setActiveBackgroundColor(kActive);
        button->setTextColor(kText);
        button->setActiveTextColor(kActiveText);
        window->show();
        waitFor([&] { return window->isVisible(); }, 2000);
    }

    void settle()
    {
        // A fatal assertion returns only from this function, so after a timeout the failure is
        // recorded and the calling test still runs on.
        ASSERT_TRUE(waitFor([&] { return !button->isAnimating(); }, 3000));
    }
};

} // namespace

TEST(ToggleButtonTest, PressAndReleaseOverTheButtonClicksOnce)
{
    ButtonFixture f;
    QSignalSpy clicks(f.button, &QAbstractButton::clicked);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(f.button->isMouseDown());
    // The state is already On here, before any waiting; only the colours need settle().
    EXPECT_EQ(f.button->state(), ToggleButton::On);
    f.settle();
    EXPECT_EQ(f.button->displayedBackgroundColor(), kActive);
    EXPECT_EQ(f.button->displayedTextColor(), kActiveText);

    // The release point differs slightly from the press point, and any click must still count
    // because both lie on the button.
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_FALSE(f.button->isMouseDown());
    EXPECT_EQ(f.button->state(), ToggleButton::Off);
    EXPECT_EQ(clicks.count(), 1);
    f.settle();
    EXPECT_EQ(f.button->displayedBackgroundColor(), kNormal);
    EXPECT_EQ(f.button->displayedTextColor(), kText);
}

TEST(ToggleButtonTest, LeavingWhilePressedCancelsAndReenteringDoesNotPressAgain)
{
    ButtonFixture f;
    QSignalSpy clicks(f.button, &QAbstractButton::clicked);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    // x = 200 is past the button's width of 120, so this move leaves it with the mouse button
    // still held.
    QTest::mouseMove(f.button, QPoint(200, 10));
    EXPECT_FALSE(f.button->isMouseDown());
    EXPECT_EQ(f.button->state(), ToggleButton::Off);
    // Coming back inside must not restore the pressed state, so the release that follows sends no
    // click.
    QTest::mouseMove(f.button, QPoint(20, 10));
    EXPECT_EQ(f.button->state(), ToggleButton::Off);
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(f.button->state(), ToggleButton::Off);
}

TEST(ToggleButtonTest, ReleaseAwayFromTheButtonSendsNothing)
{
    ButtonFixture f;
    QSignalSpy clicks(f.button, &QAbstractButton::clicked);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    // The test sends no move before this release, so the release position alone has to decide that
    // there is no click.
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(f.button->state(), ToggleButton::Off);
    EXPECT_FALSE(f.button->isMouseDown());
}

TEST(ToggleButtonTest, ButtonAtRestOnTurnsNormalWhilePressed)
{
    ButtonFixture f;
    // A press shows the opposite of the resting state and the release brings the resting state
    // back: here On, Off, On, where a button resting at Off goes Off, On, Off. A click therefore
    // does not toggle the button for good.
    f.button->setState(ToggleButton::On);
    f.settle();
    EXPECT_EQ(f.button->displayedBackgroundColor(), kActive);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.button->state(), ToggleButton::Off);
    f.settle();
    EXPECT_EQ(f.button->displayedBackgroundColor(), kNormal);
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.button->state(), ToggleButton::On);
}

TEST(ToggleButtonTest, ActivatingTakesLongerThanDeactivating)
{
    ButtonFixture f;
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    f.settle();
    const qint64 activate = clock.elapsed();
    // Each direction is held to its own minimum, with 20 ms of slack for timers that end a little
    // early. There is no tight upper limit, so a slow machine fails only at the limit in settle().
    EXPECT_GE(activate, ToggleButton::kActivateMs - 20);
    clock.restart();
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    f.settle();
    EXPECT_GE(clock.elapsed(), ToggleButton::kDeactivateMs - 20);
}

TEST(ToggleButtonTest, DisabledButtonIsDimmedAndIgnoresTheMouse)
{
    ButtonFixture f;
    QSignalSpy clicks(f.button, &QAbstractButton::clicked);
    f.button->setEnabled(false);
    // The dimming is checked without settle(), so it has to apply as soon as the button is
    // disabled.
    EXPECT_DOUBLE_EQ(f.button->alphaValue(), 0.6);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(f.button->state(), ToggleButton::Off);
    EXPECT_FALSE(f.button->isMouseDown());
    f.button->setEnabled(true);
    EXPECT_DOUBLE_EQ(f.button->alphaValue(), 1.0);
}

TEST(ToggleButtonTest, ShadowSentinelsFallBackToTheNormalValues)
{
    ToggleButton button;
    button.setShadowRadius(4);
    button.setShadowOpacity(0.3);
    button.setShadowColor(Qt::red);
    button.setState(ToggleButton::On);
    // -1 (the default) means: use the normal value; no active colour likewise.
    EXPECT_DOUBLE_EQ(button.displayedShadowRadius(), 4);
    EXPECT_DOUBLE_EQ(button.displayedShadowOpacity(), 0.3);
    EXPECT_EQ(button.displayedShadowColor(), QColor(Qt::red));

    // 0 is a real value, used as it stands.
    button.setActiveShadowRadius(0);
    // The button is already On, so the active values must show as soon as they are set.
    button.setActiveShadowOpacity(0);
    EXPECT_DOUBLE_EQ(button.displayedShadowRadius(), 0);
    EXPECT_DOUBLE_EQ(button.displayedShadowOpacity(), 0);

    // The reverse order: the active radius is set while Off and must be picked up, as 0 and not as
    // the normal 6, when the state turns On.
    ToggleButton fresh;
    fresh.setShadowRadius(6);
    fresh.setActiveShadowRadius(0);
    fresh.setState(ToggleButton::On);
    EXPECT_DOUBLE_EQ(fresh.displayedShadowRadius(), 0);
}

TEST(ToggleButtonTest, SettersApplyAtOnceAndActiveValuesOnlyWhileOn)
{
    ButtonFixture f;
    // The button is Off, so the new active colour is stored but must not show yet.
    f.button->setActiveBackgroundColor(Qt::green);
    EXPECT_EQ(f.button->displayedBackgroundColor(), kNormal);
    f.button->setState(ToggleButton::On);
    f.settle();
    EXPECT_EQ(f.button->displayedBackgroundColor(), QColor(Qt::green));
    // A normal colour set while on shows until the next state animation.
    f.button->setBackgroundColor(Qt::blue);
    EXPECT_EQ(f.button->displayedBackgroundColor(), QColor(Qt::blue));
    // The state stays On; running the animation again replaces the blue with the active green.
    f.button->animateToState();
    f.settle();
    EXPECT_EQ(f.button->displayedBackgroundColor(), QColor(Qt::green));
    f.button->setCornerRadius(7);
    EXPECT_DOUBLE_EQ(f.button->displayedCornerRadius(), 7);
}

TEST(ToggleButtonTest, TitleIsCentredWithRoundedOrigin)
{
    ToggleButton empty;
    empty.resize(101, 41);
    const QRectF none = empty.titleRect();
    EXPECT_DOUBLE_EQ(none.width(), 0);
    // An empty title has no width, so its origin is the middle: 101 / 2 = 50.5, rounded to 51.
    EXPECT_DOUBLE_EQ(none.x(), 51); // 50.5 rounds away from zero
    ToggleButton titled(QStringLiteral("Hello"));
    titled.resize(200, 50);
    const QRectF title = titled.titleRect();
    EXPECT_GT(title.width(), 0);
    // Rounding the origin to a whole pixel moves the centre by up to half a pixel from 200 / 2 =
    // 100, hence the tolerance of 1.
    EXPECT_NEAR(title.center().x(), 100, 1);
    EXPECT_EQ(title.x(), std::round(title.x()));
}
