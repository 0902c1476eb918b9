/*
 * Checks small views and buttons one by one: their initial values, what their setters change and
 * the pixels they draw. Drawing is read back from an image, with grab() for a widget as it appears
 * and render() onto a transparent image where unpainted parts must stay visible as zero alpha. The
 * last test is about the keyboard and needs an active window, since it follows which button has
 * the focus.
 */
#include "foundation/controls/AdaptiveBackgroundView.h"
#include "foundation/controls/ColoredTitleButton.h"
#include "foundation/controls/CopyToArchiveView.h"
#include "foundation/controls/GradientView.h"
#include "foundation/controls/HeaderView.h"
#include "foundation/controls/PaintedButton.h"
#include "foundation/controls/ReturnPressesButtons.h"
#include "foundation/controls/RoundedRectView.h"
#include "foundation/controls/SplitView.h"

#include "Tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

// The highlight lasts exactly as long as the mouse button is down, so the colour is read before
// the press, during it and after the release.
TEST(SmallViewsTest, PaintedButtonShowsHighlightWhilePressed)
{
    QWidget window;
    auto* button = new PaintedButton(QStringLiteral("Cancel"), &window);
    button->setGeometry(10, 10, 100, 30);
    window.show();
    EXPECT_DOUBLE_EQ(button->cornorRadius(), 8.0);
    EXPECT_EQ(button->forColor(), QColor(Qt::white));
    EXPECT_EQ(button->currentBackgroundColor(), button->bgColor());
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->currentBackgroundColor(), button->highlightedColor());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->currentBackgroundColor(), button->bgColor());
}

TEST(SmallViewsTest, SplitViewDrawsDividersInItsSeparatorColour)
{
    SplitView split(Qt::Horizontal);
    split.addWidget(new QWidget);
    split.addWidget(new QWidget);
    // Wide enough for the pixel in the middle to lie well inside the divider.
    split.setHandleWidth(6);
    split.resize(200, 50);
    split.setSeparatorColor(QColor(255, 0, 255));
    split.show();
    ASSERT_TRUE(waitFor([&] { return split.isVisible(); }, 2000));
    // Handle 1 lies between the two widgets; a splitter's handle 0 is always hidden.
    QSplitterHandle* divider = split.handle(1);
    ASSERT_NE(divider, nullptr);
    const QImage image = divider->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 0, 255));
    // A second colour, set after the divider has been drawn once, shows that the setter also
    // reaches a divider already on screen.
    split.setSeparatorColor(QColor(0, 128, 0));
    const QImage again = divider->grab().toImage();
    EXPECT_EQ(again.pixelColor(again.width() / 2, again.height() / 2), QColor(0, 128, 0));
}

TEST(SmallViewsTest, DesignableViewOutlineLiesInsideTheBounds)
{
    RoundedRectView view;
    view.resize(100, 40);
    EXPECT_EQ(view.backgroundColor().alpha(), 0);
    EXPECT_DOUBLE_EQ(view.borderWidth(), 0);
    view.setBorderWidth(4);
    // The outline is moved in by half the border width, so a line drawn centred on it stays within
    // the view: 4 / 2 = 2 on each side leaves 100 - 4 = 96 by 40 - 4 = 36.
    EXPECT_EQ(view.outlineRect(), QRectF(2, 2, 96, 36));
    // Left at its initial values the view draws nothing visible.
    RoundedRectView plain;
    plain.resize(20, 20);
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty flags leave out the window background, which render() paints by default and which
    // would make even an empty view opaque.
    plain.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

// The title colour and the text colour are separate values: setting the text colour to red, or
// changing the title, leaves the title colour at its initial grey.
TEST(SmallViewsTest, DesignableButtonKeepsItsFirstTitleColour)
{
    ColoredTitleButton button(QStringLiteral("Go"));
    EXPECT_EQ(button.titleColor(), QColor(0x44, 0x44, 0x44));
    button.setTextColor(Qt::red);
    EXPECT_EQ(button.textColor(), QColor(Qt::red));
    EXPECT_EQ(button.titleColor(), QColor(0x44, 0x44, 0x44));
    button.setText(QStringLiteral("Later title"));
    EXPECT_EQ(button.titleColor(), QColor(0x44, 0x44, 0x44));
}

// The header makes no label itself, so sectionTitle has to be assigned before anything is written
// through it. The label here is the header's child and is deleted with it.
TEST(SmallViewsTest, HeaderViewStartsWithoutTitle)
{
    HeaderView header;
    EXPECT_TRUE(header.sectionTitle.isNull());
    auto* label = new QLabel(&header);
    header.sectionTitle = label;
    header.sectionTitle->setText(QStringLiteral("SMILEYS"));
    EXPECT_EQ(label->text(), QStringLiteral("SMILEYS"));
}

TEST(SmallViewsTest, GradientViewDefaultsAndCorners)
{
    GradientView view;
    EXPECT_EQ(view.startColor(), QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(view.endPosition(), 1.0);
    view.resize(100, 60);
    view.setStartColor(Qt::red);
    view.setEndColor(Qt::blue);
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Left to right at rotation 0; the very corner is cut by the rounding.
    EXPECT_GT(image.pixelColor(5, 30).red(), image.pixelColor(95, 30).red());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    view.setRotation(90);
    // Clears the first drawing, which would otherwise show through wherever the second one paints
    // nothing, as at the rounded corners.
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // 90 degrees runs from bottom to top.
    EXPECT_GT(image.pixelColor(50, 55).red(), image.pixelColor(50, 5).red());
}

// No colour is set on the view itself; it has to come from the Window role of its palette, both as
// a value and as the pixels drawn.
TEST(SmallViewsTest, AdaptiveBackgroundFollowsThePalette)
{
    AdaptiveBackgroundView view;
    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    view.setPalette(dark);
    EXPECT_EQ(view.backgroundColor(), QColor(30, 30, 30));
    view.resize(10, 10);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(30, 30, 30));
}

TEST(SmallViewsTest, CopyToArchiveViewTakesFocusAndTracksTheMouse)
{
    CopyToArchiveView view;
    // The title is optional, so one never set can be told from an empty one.
    EXPECT_FALSE(view.title().has_value());
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(view.hasMouseTracking());
    view.setTitle(QStringLiteral("Archive"));
    EXPECT_EQ(view.title().value(), QStringLiteral("Archive"));
}

// Return and Enter press the push or tool button that has the keyboard, as
// Space does, in a dialog too (where Return pressed the dialog's default
// button); Return with a modifier, held down or on a check box presses none
// of them (the check box leaves Return to the
// dialog). Installed twice, the behaviour still presses once.
TEST(SmallViewsTest, ReturnPressesTheButtonThatHasTheKeyboardAsSpaceDoes)
{
    pressButtonsOnReturn();
    pressButtonsOnReturn();
    QDialog window;
    auto* fallback = new QPushButton(QStringLiteral("OK"), &window);
    // A Return that the focused button does not take goes to the dialog's default button, so
    // clicks counted here show where the key ended up.
    fallback->setDefault(true);
    auto* push = new QPushButton(QStringLiteral("Copy"), &window);
    // A push button in a dialog is auto-default, and so becomes the default while it has the
    // focus. Return would then press it even without the behaviour under test, so this is switched
    // off here and on the painted button.
    push->setAutoDefault(false);
    auto* tool = new QToolButton(&window);
    auto* painted = new PaintedButton(QStringLiteral("Cancel"), &window);
    painted->setAutoDefault(false);
    auto* box = new QCheckBox(QStringLiteral("Box"), &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* each : std::initializer_list<QWidget*>{fallback, push, tool, painted, box})
        layout->addWidget(each);
    QHash<QAbstractButton*, int> presses;
    // Counts clicks for each button separately, the check box and the default button included.
    for (QAbstractButton* each : window.findChildren<QAbstractButton*>())
        QObject::connect(each, &QAbstractButton::clicked, [&presses, each] { ++presses[each]; });
    window.show();
    window.activateWindow();
    // A widget has the focus only while its window is active, so without this the hasFocus() check
    // below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // One key sent to one button, with the clicks expected on that button and on the default one.
    // The check box row expects 0 and 1: the box ignores Return and OK is pressed in its place.
    const struct {
        QAbstractButton* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool held;
        int pressed;
        int defaultPressed;
    } cases[] = {
        {push, Qt::Key_Return, Qt::NoModifier, false, 1, 0},
        {tool, Qt::Key_Return, Qt::NoModifier, false, 1, 0},
        {painted, Qt::Key_Return, Qt::NoModifier, false, 1, 0},
        {tool, Qt::Key_Enter, Qt::KeypadModifier, false, 1, 0},
        {tool, Qt::Key_Space, Qt::NoModifier, false, 1, 0},
        {tool, Qt::Key_Return, Qt::ControlModifier, false, 0, 0},
        {tool, Qt::Key_Return, Qt::NoModifier, true, 0, 0},
        {box, Qt::Key_Return, Qt::NoModifier, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->metaObject()->className() + std::string(" key ") +
                     std::to_string(c.key) + (c.held ? " held" : ""));
        c.button->setFocus();
        ASSERT_TRUE(c.button->hasFocus());
        // Starts each row from nothing; a button with no entry afterwards counts as 0.
        presses.clear();
        if (c.held) {
            // keyClick() sends a fresh press and release, so a held key is made by hand: the last
            // argument marks the event as an automatic repeat.
            QKeyEvent repeat(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
            QApplication::sendEvent(c.button, &repeat);
        } else {
            QTest::keyClick(c.button, c.key, c.modifiers);
        }
        EXPECT_EQ(presses.value(c.button), c.pressed);
        EXPECT_EQ(presses.value(fallback), c.defaultPressed);
        // Return must not tick the box either, whichever button had the focus.
        EXPECT_FALSE(box->isChecked());
    }
}
