#include "TrayMenuFixture.h"

#include "X11Probe.h"
#include "menus/preview/PreviewPanel.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWindow>

namespace {

// The status menu on a real X server, driven by xdotool as a user would.
class StatusMenuOnX11 : public TrayMenuFixture {
protected:
    void SetUp() override
    {
        TrayMenuFixture::SetUp();
        ASSERT_TRUE(X11Probe::windowManagerManagesNewWindows(10000));
    }

    static bool xdotool(const QStringList& arguments)
    {
        return runTool(QStringLiteral("xdotool"), arguments).exitCode == 0;
    }
    // Moves the pointer there in small steps, as a hand does.
    static void moveTo(QPoint global)
    {
        for (int step = 3; step >= 0; --step) {
            xdotool({QStringLiteral("mousemove"), QString::number(global.x() - step * 4),
                     QString::number(global.y())});
        }
    }
    static QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    TrayClipRow* rowTitled(const QString& title) const
    {
        for (QAction* item : menu->actions()) {
            auto* row = qobject_cast<TrayClipRow*>(item);
            if (row && row->clipTitle == title)
                return row;
        }
        return nullptr;
    }
    void openOnScreen()
    {
        moveTo(QPoint(5, 5));
        open();
        ASSERT_TRUE(waitFor(
            [&] {
                return menu->isVisible() && menu->windowHandle() &&
                       menu->windowHandle()->isExposed();
            },
            5000));
        ASSERT_TRUE(waitFor(
            [&] { return QApplication::focusWidget() == menu->filterRow()->queryField(); }, 5000));
    }
};

TEST_F(StatusMenuOnX11, TypingFiltersWithoutAClick)
{
    buildMainMenu({QStringLiteral("apple"), QStringLiteral("banana")});
    clipSet(QStringLiteral("History"), {QStringLiteral("apple"), QStringLiteral("banana")});
    openOnScreen();
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("ban")}));
    ASSERT_TRUE(waitFor(
        [&] { return menu->filterRow()->queryField()->text() == QLatin1String("ban"); }, 5000));
    EXPECT_NE(rowTitled(QStringLiteral("banana")), nullptr);
    EXPECT_EQ(rowTitled(QStringLiteral("apple")), nullptr);
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(StatusMenuOnX11, ArrowKeysThenTypingStillFilters)
{
    buildMainMenu({QStringLiteral("apple"), QStringLiteral("banana")});
    clipSet(QStringLiteral("History"), {QStringLiteral("apple"), QStringLiteral("banana")});
    openOnScreen();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"),
                         QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")}));
    ASSERT_TRUE(waitFor([&] { return menu->activeAction() != nullptr; }, 5000));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("app")}));
    ASSERT_TRUE(waitFor(
        [&] { return menu->filterRow()->queryField()->text() == QLatin1String("app"); }, 5000));
    EXPECT_NE(rowTitled(QStringLiteral("apple")), nullptr);
    EXPECT_TRUE(menu->isVisible());
}

// Typing with an item that has a submenu highlighted (Clip Sets) filters
// and leaves the submenu shut, also in a menu taller than the screen, whose
// layout highlights its first item to work out its scroll arrows and then
// the item the arrows reached again: the submenu that opened then took the
// next letters.
TEST_F(StatusMenuOnX11, TypingOnClipSetsFiltersAndLeavesItsSubmenuShut)
{
    for (const int clips : {2, 100}) {
        SCOPED_TRACE(clips);
        QStringList texts;
        for (int i = 0; i < clips; ++i)
            texts << QStringLiteral("row %1").arg(i);
        buildMainMenu(texts);
        clipSet(QStringLiteral("History"), texts);
        openOnScreen();
        ASSERT_TRUE(
            xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"),
                     QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")}));
        ASSERT_TRUE(waitFor(
            [&] { return menu->activeAction() && menu->activeAction()->menu() == setsMenu; },
            5000));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                             QStringLiteral("60"), QStringLiteral("row")}));
        EXPECT_TRUE(waitFor(
            [&] { return menu->filterRow()->queryField()->text() == QLatin1String("row"); }, 5000))
            << menu->filterRow()->queryField()->text().toStdString();
        EXPECT_FALSE(setsMenu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), menu.get());
        menu->hide();
        menu = std::make_unique<TrayClipMenu>(*kit.services);
    }
}

TEST_F(StatusMenuOnX11, HoveredRowShowsItsPreviewWhileTheMenuKeepsTheKeyboard)
{
    buildMainMenu({QStringLiteral("first row"), QStringLiteral("second row")});
    openOnScreen();
    TrayClipRow* row = rowTitled(QStringLiteral("second row"));
    ASSERT_TRUE(row);
    moveTo(centreOf(row->view()));
    ASSERT_TRUE(waitFor([&] { return row->view()->isHighlighted(); }, 5000));
    ASSERT_TRUE(waitFor([&] { return menu->tooltip()->isShown(); }, 5000));
    EXPECT_EQ(QApplication::activePopupWidget(), menu.get());
    // The panel is a window of its own beside the menu.
    const auto windows = X11Probe::visibleWindowsOf(QCoreApplication::applicationPid());
    EXPECT_GE(windows.size(), 2);
    // Typing still goes to the filter row.
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("sec")}));
    ASSERT_TRUE(waitFor(
        [&] { return menu->filterRow()->queryField()->text() == QLatin1String("sec"); }, 5000));
}

TEST_F(StatusMenuOnX11, ClickingARowQueuesItsPasteAndClosesTheMenu)
{
    buildMainMenu({QStringLiteral("pick me"), QStringLiteral("not me")});
    openOnScreen();
    TrayClipRow* row = rowTitled(QStringLiteral("pick me"));
    ASSERT_TRUE(row);
    moveTo(centreOf(row->view()));
    ASSERT_TRUE(waitFor([&] { return row->view()->isHighlighted(); }, 5000));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); }, 5000));
    ASSERT_FALSE(kit.calls.isEmpty());
    EXPECT_TRUE(kit.calls.first().startsWith(QStringLiteral("queuePaste Text")));
    EXPECT_TRUE(
        waitFor([&] { return kit.calls.contains(QStringLiteral("pasteQueuedClip")); }, 3000));
    EXPECT_FALSE(menu->tooltip()->isShown());
}

} // namespace

namespace {
TEST_F(StatusMenuOnX11, EndReachesTheLastRowAndTheNextPage)
{
    QStringList rows;
    for (int i = 0; i < 100; ++i)
        rows << QStringLiteral("row %1").arg(i);
    buildMainMenu(rows);
    kit.mainMenuClipCount = 200;
    int next = 100;
    menu->onMenuItemHighlighted.append([&] {
        for (int i = 0; i < 100; ++i, ++next)
            clipRow(menu.get(), QStringLiteral("row %1").arg(next), next);
    });
    openOnScreen();
    // Page Down with nothing highlighted goes to the last row, which brings
    // the next page; End (the filter row is empty) goes to the new last row.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Next")}));
    ASSERT_TRUE(waitFor([&] { return menu->activeAction() == rowTitled("row 99"); }, 5000));
    ASSERT_TRUE(waitFor([&] { return rowTitled("row 199") != nullptr; }, 5000));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("End")}));
    ASSERT_TRUE(waitFor([&] { return menu->activeAction() == rowTitled("row 199"); }, 5000));
    const QRect screen = menu->screen()->availableGeometry();
    EXPECT_LE(menu->height(), screen.height());
}
} // namespace

namespace {
TEST_F(StatusMenuOnX11, RightClickOpensTheRowsContextSubmenuAndTheMenuStaysOpen)
{
    kit.services->hooks.buildActionMenu = [](QMenu* target, const ClipActionTarget&) {
        target->addAction(QStringLiteral("Uppercase"));
    };
    buildMainMenu({QStringLiteral("first"), QStringLiteral("second")});
    openOnScreen();
    TrayClipRow* row = rowTitled(QStringLiteral("second"));
    ASSERT_TRUE(row);
    moveTo(centreOf(row->view()));
    ASSERT_TRUE(waitFor([&] { return row->view()->isHighlighted(); }, 5000));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(waitFor([&] { return row->menu() && row->menu()->isVisible(); }, 5000));
    QStringList titles;
    for (QAction* item : row->menu()->actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Uppercase"), QStringLiteral("Delete")}));
    EXPECT_TRUE(row->skipNextHighlight);
    EXPECT_TRUE(kit.calls.isEmpty());
    // Escape closes the submenu only; the row forgets it.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitFor([&] { return row->menu() == nullptr; }, 5000));
    EXPECT_FALSE(row->skipNextHighlight);
    EXPECT_TRUE(menu->isVisible());
}
} // namespace
