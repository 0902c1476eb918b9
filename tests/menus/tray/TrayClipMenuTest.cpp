#include "TrayMenuFixture.h"

#include "app/tray/ScrollingMenuStyle.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/preview/Preview.h"
#include "menus/preview/PreviewPanel.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

namespace {

const QStringList kHead{QStringLiteral("Tessarine"),      QStringLiteral("|"),
                        QStringLiteral("[filter]"),       QStringLiteral("|"),
                        QStringLiteral("Clip Manager"),   QStringLiteral("Clip Sets"),
                        QStringLiteral("Clip 0 Actions"), QStringLiteral("|")};

// The menus' style, counting the scroll arrows it is asked to draw.
class ScrollArrowCounter : public ScrollingMenuStyle {
public:
    using ScrollingMenuStyle::ScrollingMenuStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuScroller)
            ++arrows;
        ScrollingMenuStyle::drawControl(element, option, painter, widget);
    }
    mutable int arrows = 0;
};

class StatusMenu : public TrayMenuFixture {
protected:
    // The main menu with `count` rows of 250 clips, open; `pages` counts the
    // next pages it asks for.
    void openRowsOfMore(int count, int& pages)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("row %1").arg(i);
        buildMainMenu(rows);
        menu->onMenuItemHighlighted.append([&pages] { ++pages; });
        kit.mainMenuClipCount = 250;
        open();
    }

    // The main menu with `count` rows of History, whose submenu in Clip Sets
    // has the newest 30; checked there when it is the set the menu lists.
    void buildHistoryRows(int count, bool listed = false)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("row %1").arg(i);
        buildMainMenu(rows);
        clipSet(QStringLiteral("History"), rows.mid(0, 30));
        if (!listed)
            return;
        QAction* history = setsMenu->actions().last();
        history->setCheckable(true);
        history->setChecked(true);
    }
};

TEST_F(StatusMenu, RecordsEveryItemItIsGiven)
{
    buildMainMenu({QStringLiteral("one"), QStringLiteral("two")});
    EXPECT_EQ(menu->allItems().size(), 10);
    EXPECT_EQ(menu->allItems(), menu->actions());
    EXPECT_EQ(menuTag(menu->allItems().at(2)), -3);
}

TEST_F(StatusMenu, MainMenuFilterListsMatchesOfEverySetUnderItsName)
{
    buildMainMenu({QStringLiteral("history abc"), QStringLiteral("other")});
    clipSet(QStringLiteral("History"), {QStringLiteral("history ABC"), QStringLiteral("nope")});
    clipSet(QStringLiteral("1. Favorites"), {QStringLiteral("nothing here")});
    clipSet(QStringLiteral("2. Work"), {QStringLiteral("xabcx"), QStringLiteral("abc too")});
    clipSet(QStringLiteral("3. Empty"), {});
    open();
    menu->filterItems(QStringLiteral("abc"));
    QStringList expected = kHead;
    expected << QStringLiteral("History") << QStringLiteral("|") << QStringLiteral("history ABC")
             << QStringLiteral("|")
             // A set whose only survivors are its separator and hint adds a separator.
             << QStringLiteral("|") << QStringLiteral("2. Work") << QStringLiteral("|")
             << QStringLiteral("xabcx") << QStringLiteral("abc too") << QStringLiteral("|");
    EXPECT_EQ(shown(), expected);
    // The filter made rows of its own; the recorded items are unchanged.
    EXPECT_EQ(menu->allItems().size(), 10);

    menu->filterItems(QString());
    EXPECT_EQ(menu->actions(), menu->allItems());
}

TEST_F(StatusMenu, HeadersAreDisabledAndTaggedMinusOne)
{
    buildMainMenu({});
    clipSet(QStringLiteral("2. Work"), {QStringLiteral("abc")});
    open();
    menu->filterItems(QStringLiteral("abc"));
    QAction* header = menu->actions().at(8);
    EXPECT_EQ(header->text(), QStringLiteral("2. Work"));
    EXPECT_FALSE(header->isEnabled());
    EXPECT_EQ(menuTag(header), -1);
}

TEST_F(StatusMenu, FavoritesFilterKeepsItsHeadAndMatchingRows)
{
    kit.openedMenuType = 2;
    buildFavoritesMenu(
        {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("ALPHABET")});
    open();
    menu->filterItems(QStringLiteral("alpha"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Tessarine"), QStringLiteral("|"),
                                    QStringLiteral("[filter]"), QStringLiteral("Alpha"),
                                    QStringLiteral("ALPHABET")}));
    menu->filterItems(QStringLiteral("zzz"));
    EXPECT_EQ(shown().size(), 3);
    menu->filterItems(QString());
    EXPECT_EQ(shown().size(), 6);
}

TEST_F(StatusMenu, FilterRowFiltersOnEveryEditAndClosingRestores)
{
    kit.openedMenuType = 2;
    buildFavoritesMenu({QStringLiteral("ab"), QStringLiteral("ac"), QStringLiteral("b")});
    int passes = 0;
    QObject::connect(menu.get(), &TrayClipMenu::filtered, [&] { ++passes; });
    open();
    QLineEdit* field = menu->filterRow()->queryField();
    field->setText(QStringLiteral("a"));
    EXPECT_EQ(shown().size(), 5);
    field->setText(QStringLiteral("ab"));
    EXPECT_EQ(shown().size(), 4);
    field->setText(QStringLiteral("a"));
    EXPECT_EQ(shown().size(), 5);
    EXPECT_EQ(passes, 3);
    menu->hide();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(shown().size(), 6);
    EXPECT_EQ(passes, 4);
}

TEST_F(StatusMenu, TypedLettersGoToTheFilterEvenAfterArrowKeys)
{
    buildMainMenu({QStringLiteral("apple"), QStringLiteral("banana")});
    clipSet(QStringLiteral("History"), {QStringLiteral("apple"), QStringLiteral("banana")});
    open();
    QLineEdit* field = menu->filterRow()->queryField();
    auto press = [&](int key, const QString& text = QString()) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : menu.get();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    };
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(field->text(), QStringLiteral("b"));
    EXPECT_TRUE(shown().contains(QStringLiteral("banana")));
    EXPECT_FALSE(shown().contains(QStringLiteral("apple")));
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(StatusMenu, FromTheFilterRowDownAndUpReachTheRowsUnderIt)
{
    struct Case {
        const char* typed;
        int key;
        const char* highlighted;
    };
    const Case cases[] = {
        {"b", Qt::Key_Down, "banana"},
        {"b", Qt::Key_Up, "blueberry"},
        {"an", Qt::Key_Down, "banana"},
        // Without a query the menu is an ordinary menu: Down starts at its top.
        {"", Qt::Key_Down, "Tessarine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        menu->hide();
        menu = std::make_unique<TrayClipMenu>(*kit.services);
        buildMainMenu(
            {QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("blueberry")});
        clipSet(QStringLiteral("History"),
                {QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("blueberry")});
        open();
        auto press = [&](int key, const QString& text = QString()) {
            QWidget* target =
                QApplication::focusWidget() ? QApplication::focusWidget() : menu.get();
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(target, &down);
        };
        for (const QChar letter : QString::fromLatin1(c.typed))
            press(Qt::Key_A + (letter.unicode() - 'a'), QString(letter));
        ASSERT_EQ(menu->filterRow()->queryField()->text(), QString::fromLatin1(c.typed));
        press(c.key);
        QAction* active = menu->activeAction();
        ASSERT_NE(active, nullptr);
        auto* row = qobject_cast<TrayClipRow*>(active);
        EXPECT_EQ(row ? row->clipTitle : active->text(), QString::fromLatin1(c.highlighted));
        if (row) {
            // Return chooses the row: its paste, not a submenu.
            kit.calls.clear();
            press(Qt::Key_Return);
            ASSERT_FALSE(kit.calls.isEmpty());
            EXPECT_TRUE(kit.calls.first().startsWith(QStringLiteral("queuePaste Text")));
            // The paste follows once the menu has closed; waiting for it also
            // leaves no queued paste to outlive this menu and its hooks.
            EXPECT_TRUE(waitFor(
                [&] { return kit.calls.contains(QStringLiteral("pasteQueuedClip")); }, 3000));
        }
    }
}

// While a query narrows the menu, its first match shows highlighted, the
// field keeps the keyboard and nothing is the menu's highlighted item; Return
// in the field pastes that match. A query that matches nothing, or none,
// leaves the menu open, the keyboard in the field and nothing highlighted,
// and pastes nothing.
TEST_F(StatusMenu, ReturnInTheFilterPastesTheFirstMatchShownHighlighted)
{
    struct Case {
        const char* typed;
        const char* pasted;
    };
    const Case cases[] = {
        {"b", "banana"}, {"berry", "blueberry"}, {"an", "banana"}, {"zz", nullptr}, {"", nullptr}};
    const QStringList texts{QStringLiteral("apple"), QStringLiteral("banana"),
                            QStringLiteral("blueberry")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        menu->hide();
        menu = std::make_unique<TrayClipMenu>(*kit.services);
        kit.calls.clear();
        kit.queued.clear();
        buildMainMenu(texts);
        clipSet(QStringLiteral("History"), texts);
        open();
        QLineEdit* field = menu->filterRow()->queryField();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }, 2000));
        for (const char letter : QByteArray(c.typed))
            QTest::keyClick(field, letter);
        ASSERT_EQ(field->text(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(menu->activeAction(), nullptr);
        QStringList lit;
        for (QAction* item : menu->actions()) {
            if (auto* row = qobject_cast<TrayClipRow*>(item);
                row && row->view() && row->view()->isHighlighted())
                lit << row->clipTitle;
        }
        EXPECT_EQ(lit, c.pasted ? QStringList{QString::fromLatin1(c.pasted)} : QStringList());

        QTest::keyClick(field, Qt::Key_Return);
        if (!c.pasted) {
            // Nothing to choose: the keyboard stays in the field, nothing
            // highlighted, the menu open.
            EXPECT_TRUE(menu->isVisible());
            EXPECT_TRUE(kit.calls.filter(QStringLiteral("queuePaste")).isEmpty());
            EXPECT_TRUE(field->hasFocus());
            EXPECT_EQ(menu->activeAction(), nullptr);
            continue;
        }
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(QString::fromUtf8(kit.queued.value(QString(ClipboardType::String))),
                  QString::fromLatin1(c.pasted));
        // The paste follows once the menu has closed (and none outlives it).
        EXPECT_TRUE(
            waitFor([&] { return kit.calls.contains(QStringLiteral("pasteQueuedClip")); }, 3000));
    }
}

TEST_F(StatusMenu, ClosingAfterARowClickPastesLaterAndGivesBackTheHotKey)
{
    buildMainMenu({QStringLiteral("paste me")});
    kit.openedMenuType = 1;
    open();
    auto* row = qobject_cast<TrayClipRow*>(menu->actions().last());
    row->view()->handleClick(Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(kit.calls.contains(QStringLiteral("registerHistory")));
    EXPECT_TRUE(kit.calls.contains(QStringLiteral("setOpenedMenuType 0")));
    EXPECT_FALSE(kit.calls.contains(QStringLiteral("pasteQueuedClip")));
    ASSERT_TRUE(
        waitFor([&] { return kit.calls.contains(QStringLiteral("pasteQueuedClip")); }, 3000));
    EXPECT_FALSE(kit.shouldPaste);
}

TEST_F(StatusMenu, ClosingWithoutAClickPastesNothing)
{
    buildMainMenu({QStringLiteral("stay")});
    kit.openedMenuType = 2;
    open();
    menu->hide();
    waitFor([] { return false; }, 400);
    EXPECT_FALSE(kit.calls.contains(QStringLiteral("pasteQueuedClip")));
    EXPECT_TRUE(kit.calls.contains(QStringLiteral("registerArchive")));
    EXPECT_EQ(kit.openedMenuType, 0);
}

TEST_F(StatusMenu, HighlightingTheLastRowAsksForTheNextPage)
{
    int pages = 0;
    openRowsOfMore(100, pages);
    menu->itemHighlighted(menu->actions().last());
    EXPECT_EQ(pages, 1);
    // Every clip has its row: nothing to load.
    kit.mainMenuClipCount = 100;
    menu->itemHighlighted(menu->actions().last());
    EXPECT_EQ(pages, 1);
    // The favourites menu popped by its hot key never pages.
    kit.mainMenuClipCount = 250;
    kit.openedMenuType = 2;
    menu->itemHighlighted(menu->actions().last());
    EXPECT_EQ(pages, 1);
}

TEST_F(StatusMenu, FewRowsNeverPage)
{
    int pages = 0;
    openRowsOfMore(98, pages);
    menu->itemHighlighted(menu->actions().last());
    EXPECT_EQ(pages, 0);
}

TEST_F(StatusMenu, RowsPaintTheHighlightOfTheHighlightedItemOnly)
{
    buildMainMenu({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    open();
    const QList<QAction*> items = menu->actions();
    menu->setActiveAction(items.at(9));
    auto viewOf = [&](int index) { return qobject_cast<TrayClipRow*>(items.at(index))->view(); };
    EXPECT_TRUE(waitFor([&] { return viewOf(9)->isHighlighted(); }, 1000));
    EXPECT_FALSE(viewOf(8)->isHighlighted());
    EXPECT_FALSE(viewOf(10)->isHighlighted());
    menu->setActiveAction(items.at(10));
    EXPECT_TRUE(waitFor([&] { return viewOf(10)->isHighlighted(); }, 1000));
    EXPECT_FALSE(viewOf(9)->isHighlighted());
}

TEST_F(StatusMenu, HighlightedRowShowsItsPreviewInThePanel)
{
    buildMainMenu({QStringLiteral("previewed text")});
    open();
    menu->setActiveAction(menu->actions().last());
    ASSERT_TRUE(waitFor([&] { return menu->tooltip()->isShown(); }, 2000));
    auto* preview = qobject_cast<Preview*>(menu->tooltip()->contentWidget());
    ASSERT_TRUE(preview);
    // A "History" clip: no trigger row.
    EXPECT_FALSE(preview->hasTriggerRow());
    ASSERT_TRUE(waitFor([&] { return preview->isContentReady(); }, 3000));
    // The panel takes neither the keyboard nor the pointer.
    QWidget* panel = menu->tooltip()->panel();
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_EQ(QApplication::activePopupWidget(), menu.get());
    // Filtering hides it.
    menu->filterItems(QStringLiteral("x"));
    EXPECT_FALSE(menu->tooltip()->isShown());
}

TEST_F(StatusMenu, RowWithItsContextSubmenuOpenShowsNoPreview)
{
    buildMainMenu({QStringLiteral("a")});
    open();
    auto* row = qobject_cast<TrayClipRow*>(menu->actions().last());
    row->skipNextHighlight = true;
    menu->itemHighlighted(row);
    EXPECT_FALSE(menu->tooltip()->isShown());
}

TEST_F(StatusMenu, TallMenuScrollsWithinTheScreen)
{
    buildHistoryRows(120);
    open();
    const QRect screen = menu->screen()->availableGeometry();
    EXPECT_LE(menu->height(), screen.height());
    menu->filterItems(QStringLiteral("row 1"));
    menu->filterItems(QString());
    EXPECT_LE(menu->height(), screen.height());
    // One column: the menu is no wider than a row.
    EXPECT_LT(menu->width(), 2 * 290);
}

TEST_F(StatusMenu, AFilterTypedInATallMenuShowsEveryMatchUnscrolled)
{
    // Opened taller than the screen, at its top or scrolled down to its last
    // row (as the arrow keys or the wheel leave it): a filter whose matches
    // fit shows them all, from the top.
    for (const bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled ? "scrolled" : "at its top");
        menu->hide();
        menu = std::make_unique<TrayClipMenu>(*kit.services);
        buildHistoryRows(120);
        open();
        if (scrolled) {
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
            QApplication::sendEvent(menu.get(), &end);
            ASSERT_LT(menu->actionGeometry(menu->actions().first()).top(), 0);
        }

        // "row 2" and "row 20" to "row 29" of the set.
        menu->filterItems(QStringLiteral("row 2"));
        // Up from the filter row reaches the last match.
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(menu.get(), &up);
        auto* row = qobject_cast<TrayClipRow*>(menu->activeAction());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->clipTitle, QStringLiteral("row 29"));
        // Every item in view, the first where an unscrolled menu has it.
        const QRect inside = menu->rect();
        for (QAction* item : menu->actions()) {
            const QRect where = menu->actionGeometry(item);
            EXPECT_TRUE(inside.contains(where))
                << qPrintable(item->text()) << " at " << where.top() << ".." << where.bottom()
                << " of a menu " << inside.height() << " px tall";
        }
        EXPECT_GE(menu->actionGeometry(menu->actions().first()).top(), 0);
        EXPECT_LE(menu->actionGeometry(menu->actions().first()).top(), 4);
    }
}

TEST_F(StatusMenu, TheMenusOwnSetIsSearchedInEveryRowTheMenuHolds)
{
    // The main menu lists 120 rows of History; History's submenu only its
    // newest 30. A clip far down the menu is found, under History's name.
    buildHistoryRows(120, true);
    clipSet(QStringLiteral("1. Work"), {QStringLiteral("row 95 of work")});
    open();
    menu->filterItems(QStringLiteral("row 95"));
    QStringList expected = kHead;
    expected << QStringLiteral("History") << QStringLiteral("|") << QStringLiteral("row 95")
             << QStringLiteral("|") << QStringLiteral("1. Work") << QStringLiteral("|")
             << QStringLiteral("row 95 of work") << QStringLiteral("|");
    EXPECT_EQ(shown(), expected);
    auto* found = qobject_cast<TrayClipRow*>(menu->actions().at(TrayClipMenu::kMainHeadItems + 2));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag(), 95);
}

TEST_F(StatusMenu, TheFilterFindsTheMenusClipsOnPagesNotLoadedYet)
{
    // 130 clips of History: the menu holds its first page of 100 rows, the
    // other 30 come a page later. The filter finds those too, numbered as
    // their rows would be, after the loaded rows' matches; they are read
    // once for the opening, and Up then Return pastes the oldest match.
    buildHistoryRows(100, true);
    int reads = 0;
    kit.services->hooks.mainMenuClipsAhead = [&reads] {
        ++reads;
        MenuClipsAhead ahead;
        ahead.firstNumber = 100;
        for (int i = 100; i < 130; ++i)
            ahead.clips.push_back(makeClip(textDictionary(QStringLiteral("row %1").arg(i)),
                                           QStringLiteral("History"), 100 + i));
        return ahead;
    };
    open();
    menu->filterItems(QStringLiteral("row 12"));
    QStringList expected = kHead;
    expected << QStringLiteral("History") << QStringLiteral("|") << QStringLiteral("row 12");
    for (int i = 120; i < 130; ++i)
        expected << QStringLiteral("row %1").arg(i);
    expected << QStringLiteral("|");
    EXPECT_EQ(shown(), expected);
    menu->filterItems(QStringLiteral("row 127"));
    ASSERT_EQ(shown().size(), kHead.size() + 4);
    auto* found = qobject_cast<TrayClipRow*>(menu->actions().at(TrayClipMenu::kMainHeadItems + 2));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->clipTitle, QStringLiteral("row 127"));
    EXPECT_EQ(found->tag(), 127);
    EXPECT_EQ(reads, 1);

    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &up);
    EXPECT_EQ(menu->activeAction(), found);
    QString queued;
    kit.services->hooks.queuePaste = [&queued](const ClipDictionary& dictionary, const QString&) {
        queued = QString::fromUtf8(dictionary.value(QString(ClipboardType::String)));
    };
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &enter);
    EXPECT_EQ(queued, QStringLiteral("row 127"));
    EXPECT_FALSE(menu->isVisible());
    // Closed, the clips are read again for the next opening.
    open();
    menu->filterItems(QStringLiteral("row 127"));
    EXPECT_EQ(reads, 2);
}

TEST_F(StatusMenu, AFilteredMenuThatFitsHasNoScrollArrowsOverItsRows)
{
    // Opened taller than the screen, then filtered down to one match or to
    // none: the menu is as tall as its items, and Up from the filter row
    // highlights the match without scrolling the items above it away.
    for (const QString& query : {QStringLiteral("row 29"), QStringLiteral("nothing like it")}) {
        SCOPED_TRACE(query.toStdString());
        menu->hide();
        menu = std::make_unique<TrayClipMenu>(*kit.services);
        buildHistoryRows(120);
        auto* counter = new ScrollArrowCounter(QApplication::style()->name());
        counter->setParent(menu.get());
        menu->setStyle(counter);
        open();
        ASSERT_GT(menu->sizeHint().height(), menu->screen()->availableGeometry().height());
        menu->grab();
        ASSERT_GT(counter->arrows, 0);
        menu->filterItems(query);
        // Drawn, it shows no scroll arrow.
        QCoreApplication::processEvents();
        counter->arrows = 0;
        menu->grab();
        EXPECT_EQ(counter->arrows, 0);
        // As tall as its items: none is cut off or scrolled.
        EXPECT_EQ(menu->height(), menu->sizeHint().height());
        const QRect firstBefore = menu->actionGeometry(menu->actions().first());
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(menu.get(), &up);
        EXPECT_EQ(menu->actionGeometry(menu->actions().first()), firstBefore);
        EXPECT_GE(firstBefore.top(), 0);
        // The bottom of the last item is the menu's bottom less its margin:
        // no scroll arrow stands over it.
        const QRect last = menu->actionGeometry(menu->actions().last());
        const int margin =
            menu->style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, menu.get()) +
            menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu.get());
        EXPECT_LE(last.bottom(), menu->height() - 1 - margin);
        // Nothing is drawn as a scroll arrow: a menu that fits, highlighted
        // on its first item, would scroll nowhere.
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QApplication::sendEvent(menu.get(), &home);
        EXPECT_EQ(menu->actionGeometry(menu->actions().first()), firstBefore);
        // Nor does the wheel scroll it: a menu left with the scroll arrows
        // of its taller self scrolls its first items away.
        const QPointF inside(menu->rect().center());
        QWheelEvent wheel(inside, menu->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(menu.get(), &wheel);
        EXPECT_EQ(menu->actionGeometry(menu->actions().first()), firstBefore);
    }
}

TEST_F(StatusMenu, ARowsActionMenuLeavesATallMenuItsSizeOnTheScreen)
{
    // Opened taller than the screen, at its top or scrolled down to its last
    // row: opening a row's action menu (which gives the row a submenu) and
    // closing it again keep the menu as it was, within the screen.
    kit.services->hooks.buildActionMenu = [](QMenu* target, const ClipActionTarget&) {
        target->addAction(QStringLiteral("Uppercase"));
    };
    for (const bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled ? "scrolled" : "at its top");
        menu->hide();
        menu = std::make_unique<TrayClipMenu>(*kit.services);
        QStringList rows;
        for (int i = 0; i < 120; ++i)
            rows << QStringLiteral("row %1").arg(i);
        buildMainMenu(rows);
        open();
        QKeyEvent key(QEvent::KeyPress, scrolled ? Qt::Key_End : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(menu.get(), &key);
        const QRect screen = menu->screen()->availableGeometry();
        const QRect before = menu->geometry();
        ASSERT_LE(before.height(), screen.height());

        TrayClipRow* row = nullptr;
        for (QAction* item : menu->actions()) {
            auto* candidate = qobject_cast<TrayClipRow*>(item);
            if (candidate && menu->rect().contains(menu->actionGeometry(candidate)))
                row = candidate;
        }
        ASSERT_NE(row, nullptr);
        row->showContextMenuBesideRow();
        ASSERT_TRUE(waitFor([&] { return row->menu() && row->menu()->isVisible(); }, 3000));
        QCoreApplication::processEvents();
        EXPECT_EQ(menu->geometry(), before)
            << menu->height() << " px tall on a screen " << screen.height() << " px tall";
        EXPECT_TRUE(screen.contains(menu->geometry()));
        row->menu()->close();
        ASSERT_TRUE(waitFor([&] { return row->menu() == nullptr; }, 3000));
        QCoreApplication::processEvents();
        EXPECT_EQ(menu->geometry(), before);
    }
}

TEST_F(StatusMenu, ReturnOnARowIsAClick)
{
    buildMainMenu({QStringLiteral("chosen")});
    open();
    menu->setActiveAction(menu->actions().last());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &enter);
    EXPECT_TRUE(kit.calls.first().startsWith(QStringLiteral("queuePaste Text")));
    EXPECT_FALSE(menu->isVisible());
}

// Every key and chord a keyboard user moves with, pressed where the keyboard
// is with text in the filter row: the field takes it or the menu does, and
// none is handed back and forth (a key the field ignored came back to the
// menu, which gave it to the field again until the stack ran out).
TEST_F(StatusMenu, EveryMovingKeyWithTextInTheFilterIsTakenOnce)
{
    buildMainMenu({QStringLiteral("AAA first"), QStringLiteral("AAA second")});
    const QList<int> keys{Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown,
                          Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down};
    const QList<Qt::KeyboardModifiers> chords{Qt::NoModifier,
                                              Qt::ControlModifier,
                                              Qt::ShiftModifier,
                                              Qt::AltModifier,
                                              Qt::MetaModifier,
                                              Qt::ControlModifier | Qt::ShiftModifier,
                                              Qt::ControlModifier | Qt::AltModifier,
                                              Qt::MetaModifier | Qt::ShiftModifier};
    for (int key : keys) {
        for (Qt::KeyboardModifiers chord : chords) {
            const QString pressed = QKeySequence(key | chord).toString();
            if (!menu->isVisible())
                open();
            QLineEdit* field = menu->filterRow()->queryField();
            menu->setActiveAction(nullptr);
            field->setFocus();
            field->setText(QStringLiteral("AAA"));
            QWidget* target =
                QApplication::focusWidget() ? QApplication::focusWidget() : menu.get();
            QKeyEvent down(QEvent::KeyPress, key, chord);
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, key, chord);
            QApplication::sendEvent(target, &up);
            // The menu stays whole, and the filter keeps its text.
            EXPECT_EQ(menu->filterRow()->queryField()->text(), QStringLiteral("AAA"))
                << pressed.toStdString();
        }
    }
}

} // namespace
