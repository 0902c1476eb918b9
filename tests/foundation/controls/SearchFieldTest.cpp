/*
 * Folds and unfolds a search field, by its icon and from code, and checks width, text, focus and
 * the cell's colour flag once the animation has ended. SearchFixture puts the field in an active
 * window, which it needs to take the keyboard, and records its frame along the way.
 */
#include "foundation/controls/SearchField.h"
#include "foundation/controls/SearchFieldChrome.h"

#include "Tools.h"

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct SearchFixture {
    QWidget window;
    // Takes the focus before the icon is clicked, so that focus in the search field can only come
    // from unfolding it.
    QLineEdit* other = new QLineEdit(&window);
    SearchField* field = new SearchField(&window);
    QList<QRect> frames;

    SearchFixture()
    {
        window.resize(400, 100);
        other->setGeometry(10, 60, 100, 24);
        field->move(40, 10);
        field->setFixedHeight(24);
        window.show();
        window.activateWindow();
        waitFor([&] { return window.isActiveWindow(); }, 2000);
    }

    // Records the frame right after the click and again at each poll until the animation ends, so
    // frames in mid-movement are checked too, not just the final one.
    void clickIcon()
    {
        field->cell()->searchButton()->click();
        frames.append(field->geometry());
        waitFor(
            [&] {
                frames.append(field->geometry());
                return !field->isAnimating();
            },
            3000);
    }
};

} // namespace

TEST(SearchFieldTest, StartsFolded)
{
    SearchField field;
    EXPECT_TRUE(field.isCollapsed());
    EXPECT_EQ(field.width(), SearchField::kCollapsedWidth);
    EXPECT_FLOAT_EQ(field.animationDuration, 0.2f);
    EXPECT_FLOAT_EQ(field.expandedWidth, 280.0f);
    EXPECT_FALSE(field.cell()->colorStatus);
}

TEST(SearchFieldTest, IconUnfoldsFocusesAndFoldsAgain)
{
    SearchFixture f;
    f.other->setFocus();
    f.clickIcon();
    EXPECT_FALSE(f.field->isCollapsed());
    EXPECT_EQ(f.field->width(), SearchField::kExpandedWidth);
    EXPECT_TRUE(f.field->cell()->colorStatus);
    EXPECT_TRUE(waitFor([&] { return f.field->hasFocus(); }, 2000));

    // Text is put in so that folding has something to clear.
    f.field->setText(QStringLiteral("smile"));
    f.clickIcon();
    EXPECT_TRUE(f.field->isCollapsed());
    EXPECT_TRUE(f.field->text().isEmpty());
    EXPECT_EQ(f.field->width(), SearchField::kCollapsedWidth);
    EXPECT_FALSE(f.field->cell()->colorStatus);
    EXPECT_FALSE(f.field->hasFocus());

    // Origin and height never moved.
    for (const QRect& frame : f.frames) {
        EXPECT_EQ(frame.topLeft(), QPoint(40, 10));
        EXPECT_EQ(frame.height(), 24);
    }
    // Keeps the loop above from passing on an empty list.
    EXPECT_GT(f.frames.size(), 2);
}

TEST(SearchFieldTest, ToggleFromCodeLeavesTheBackgroundAlone)
{
    SearchFixture f;
    f.field->toggleCollapse();
    EXPECT_TRUE(waitFor([&] { return !f.field->isAnimating(); }, 3000));
    EXPECT_FALSE(f.field->isCollapsed());
    EXPECT_FALSE(f.field->cell()->colorStatus);
    // The field is unfolded here, so this writes false.
    f.field->cell()->colorStatus = f.field->isCollapsed();
    f.field->toggleCollapse();
    EXPECT_TRUE(waitFor([&] { return !f.field->isAnimating(); }, 3000));
    EXPECT_EQ(f.field->width(), SearchField::kCollapsedWidth);
}

TEST(SearchFieldTest, CancelButtonEmptiesTheField)
{
    SearchField field;
    field.setText(QStringLiteral("abc"));
    field.cell()->clickCancelButton();
    EXPECT_TRUE(field.text().isEmpty());
}
