#include "foundation/controls/AdaptiveBackgroundView.h"
#include "foundation/controls/ColoredTitleButton.h"
#include "foundation/controls/CopyToArchiveView.h"
#include "foundation/controls/GradientView.h"
#include "foundation/controls/HeaderView.h"
#include "foundation/controls/PaintedButton.h"
#include "foundation/controls/ReturnPressesButton.h"
#include "foundation/controls/RoundedRectView.h"
#include "foundation/controls/SplitView.h"

#include "Tools.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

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
    split.setHandleWidth(6);
    split.resize(200, 50);
    split.setSeparatorColor(QColor(255, 0, 255));
    split.show();
    ASSERT_TRUE(waitFor([&] { return split.isVisible(); }, 2000));
    QSplitterHandle* divider = split.handle(1);
    ASSERT_NE(divider, nullptr);
    const QImage image = divider->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 0, 255));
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
    EXPECT_EQ(view.outlineRect(), QRectF(2, 2, 96, 36));
    // Left at its initial values the view draws nothing visible.
    RoundedRectView plain;
    plain.resize(20, 20);
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    plain.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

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
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // 90 degrees runs from bottom to top.
    EXPECT_GT(image.pixelColor(50, 55).red(), image.pixelColor(50, 5).red());
}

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
    EXPECT_FALSE(view.title().has_value());
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(view.hasMouseTracking());
    view.setTitle(QStringLiteral("Archive"));
    EXPECT_EQ(view.title().value(), QStringLiteral("Archive"));
}

// Return and Enter press a button that has the keyboard, as Space does;
// Return with a modifier, or on a disabled button, presses nothing.
TEST(SmallViewsTest, ReturnPressesAButtonAsSpaceDoes)
{
    QWidget window;
    auto* button = new QToolButton(&window);
    pressOnReturn(button);
    int presses = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++presses; });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool enabled;
        int pressed;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true, 1},  {Qt::Key_Enter, Qt::KeypadModifier, true, 1},
        {Qt::Key_Space, Qt::NoModifier, true, 1},   {Qt::Key_Return, Qt::ControlModifier, true, 0},
        {Qt::Key_Return, Qt::NoModifier, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        button->setEnabled(c.enabled);
        presses = 0;
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(presses, c.pressed);
    }
}
