/*
 * The pop-up menu is opened over a test store and a fake clipboard, then its sets, rows, closing
 * keys and heading are checked. One flag, menuType, chooses between the copy menu, which offers
 * the sets as targets, and the paste menu, where each set has a submenu of rows. The fixture notes
 * the services' calls in calls and counts menuFinished in ended. That count matters most: an
 * opened menu has to report its end once, whether by key, choice or dismissal.
 * ClipSetPopupMenuHost builds on this to keep one menu open at a time.
 */
#include "menus/setpopup/ClipSetPopupMenu.h"
#include "StoreTestFixture.h"
#include "Tools.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/actions/ActionMenuTitles.h"
#include "menus/setpopup/ClipSetPopupMenuHost.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QThread>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

ClipSet set(const QString& name, const QDateTime& created)
{
    ClipSet clipSet;
    clipSet.name = name;
    clipSet.createdDate = created;
    return clipSet;
}

QStringList names(const std::vector<ClipSet>& clipSets)
{
    QStringList result;
    for (const ClipSet& clipSet : clipSets)
        result << clipSet.name;
    return result;
}

// Settings, store and the record of opened links come from the base fixture; this one adds the
// clipboard, the services and the two records. Menus are made by open() and belong to the test, so
// they are gone before the fixture's members are.
class ClipSetPopupMenuTest : public StoreTestFixture {
protected:
    void SetUp() override
    {
        // The base must be set up first, because the settings and the store it makes are
        // dereferenced in the next step.
        StoreTestFixture::SetUp();
        services = std::make_unique<ClipSetPopupMenuServices>(
            ClipSetPopupMenuServices{*settings, *store, desktopApps, systemClipboard});
        services->makeClipRow = [this](const Clip& clip, int index, int setNumber,
                                       QObject* parent) -> QAction* {
            // A null row stands for a clip whose data cannot be shown, which the menu has to pass
            // over.
            if (clip.clipText.startsWith(QLatin1String("norow")))
                return nullptr;
            auto* row = new QAction(clip.clipText, parent);
            // The numbers the menu passed are kept on the row for the tests to read: "2/0" is set
            // number 2, row 0.
            row->setData(QStringLiteral("%1/%2").arg(setNumber).arg(index));
            return row;
        };
        services->copyTextAction = [this](const QString& name) { calls << "copy " + name; };
        services->openClipManagerForNewClipSet = [this] { calls << QStringLiteral("new set"); };
        // A copy menu ends at once when the clipboard has no text, so every test starts with some.
        systemClipboard.simulateCopyText(QStringLiteral("selected"));
    }

    // The signal is connected before showWindow, so that a menu ending straight away is counted
    // too. The returned menu may therefore already be closed, and callers that need it open check
    // isOpen().
    std::unique_ptr<ClipSetPopupMenu> open(bool copyMenu)
    {
        auto menu = std::make_unique<ClipSetPopupMenu>(*services);
        menu->menuType = copyMenu;
        QObject::connect(menu.get(), &ClipSetPopupMenu::menuFinished, menu.get(),
                         [this] { ++ended; });
        menu->showWindow(QPoint(100, 100));
        return menu;
    }

    // A set's submenu as it opens: its rows are made then.
    static QMenu* opened(QMenu* submenu)
    {
        // The signal is sent by hand, which has the rows made without putting the submenu on the
        // screen.
        Q_EMIT submenu->aboutToShow();
        return submenu;
    }

    // A separator is listed as "-", so one list comparison covers both the order and the grouping.
    // Action texts are turned back into titles first, which lets a name such as "Work & Play" be
    // compared as the user typed it.
    static QStringList titles(const QMenu* menu)
    {
        QStringList result;
        for (const QAction* action : menu->actions())
            result << (action->isSeparator() ? QStringLiteral("-")
                                             : titleOfMenuText(action->text()));
        return result;
    }

    static QKeyEvent key(Qt::Key k, Qt::KeyboardModifiers modifiers)
    {
        return QKeyEvent(QEvent::KeyPress, k, modifiers);
    }

    FakeSystemClipboard systemClipboard;
    std::unique_ptr<ClipSetPopupMenuServices> services;
    QStringList calls;
    int ended = 0;
};

} // namespace

TEST_F(ClipSetPopupMenuTest, ClipSetsComeHistoryFavoritesThenTheOthersOldestFirst)
{
    const QDateTime t = QDateTime::currentDateTime().addDays(-10);
    // By date alone the order would be Favorites, History, B, A. The two built-in sets are taken
    // out of that order and put first, and only B (day 3) and A (day 4) are left to their dates.
    EXPECT_EQ(
        names(ClipSetPopupMenu::orderedClipSets({set(QStringLiteral("A"), t.addDays(4)),
                                                 set(QStringLiteral("History"), t.addDays(2)),
                                                 set(QStringLiteral("B"), t.addDays(3)),
                                                 set(QStringLiteral("Favorites"), t.addDays(1))})),
        (QStringList{QStringLiteral("History"), QStringLiteral("Favorites"), QStringLiteral("B"),
                     QStringLiteral("A")}));
    // A set without a date comes after the dated ones, and a missing History leaves no gap before
    // Favorites.
    EXPECT_EQ(names(ClipSetPopupMenu::orderedClipSets(
                  {set(QStringLiteral("C"), QDateTime()), set(QStringLiteral("A"), t),
                   set(QStringLiteral("Favorites"), t.addDays(1))})),
              (QStringList{QStringLiteral("Favorites"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(names(ClipSetPopupMenu::orderedClipSets({set(QStringLiteral("history"), t)})),
              QStringList{QStringLiteral("history")});
}

TEST_F(ClipSetPopupMenuTest, CopyMenuListsTheSetsWithTheirNumbersAndNewClipSet)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work & Play")));
    auto menu = open(true);
    ASSERT_TRUE(menu->isOpen());
    QMenu* shown = menu->clipMenu();
    EXPECT_EQ(titles(shown),
              (QStringList{QStringLiteral("Tessarine \nCopy To Clip Set"), QStringLiteral("-"),
                           QStringLiteral("History"), QStringLiteral("Favorites"),
                           QStringLiteral("Work & Play"), QStringLiteral("-"),
                           QStringLiteral("New Clip Set")}));
    // The heading and a separator take positions 0 and 1, so the sets start at position 2 while
    // their own numbers start at 0.
    EXPECT_EQ(shown->actions().at(2)->data().toInt(), 0);
    EXPECT_EQ(shown->actions().at(3)->data().toInt(), 1);
    EXPECT_EQ(shown->actions().at(4)->data().toInt(), 2);
    shown->actions().at(4)->trigger();
    shown->actions().at(6)->trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("copy Work & Play"), QStringLiteral("new set")}));

    shown->actions().at(0)->trigger();
    // value(0) gives an empty string when nothing was opened, so a failure is reported instead of
    // reading past the list.
    EXPECT_EQ(desktopApps.requests().value(0),
              QStringLiteral("url https://www.corvalstone.com/tessarine-for-mac-manual-page/"
                             "#Tessarine-Copy"));
}

TEST_F(ClipSetPopupMenuTest, CopyMenuWithoutTextEndsAtOnce)
{
    systemClipboard.simulateClear();
    auto menu = open(true);
    EXPECT_FALSE(menu->isOpen());
    // The menu is already closed when showWindow returns, but its end may be reported later, from
    // the event loop.
    EXPECT_TRUE(waitFor([&] { return ended == 1; }, 2000));
    // One more turn of the loop gives a second, unwanted report the chance to arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
}

TEST_F(ClipSetPopupMenuTest, PasteMenuShowsTheNewestRowsAndLeavesClipsNoRowCanShowInTheStore)
{
    // The limit is raised while the clips are added, so that all 31 are still in the store when
    // the menu opens.
    settings->setInteger(DefaultsKey::ClipsLimit, 100);
    for (int i = 0; i < 30; ++i) {
        store->addClip(textCopy(QStringLiteral("clip %1").arg(i)));
        // A clip whose data gives no row, among the newest.
        if (i == 24)
            store->addClip(textCopy(QStringLiteral("norow 1")));
    }
    // The menu shows at most this many rows of a set.
    settings->setInteger(DefaultsKey::ClipsLimit, 10);
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Empty")));
    // Two of the oldest clips (past the limit) are unusable, and so is one
    // of the newest.
    runSql(QStringLiteral("UPDATE clips SET category = 'Unknown' WHERE clip_text IN "
                          "('clip 0', 'clip 27')"));
    runSql(QStringLiteral("UPDATE clips SET category = '' WHERE clip_text = 'clip 1'"));
    // Adding the clips posted notices of its own. They are dropped here, so that the check at the
    // end sees only what opening the menu posts.
    posted.clear();

    auto menu = open(false);
    QMenu* shown = menu->clipMenu();
    EXPECT_EQ(titles(shown), (QStringList{QStringLiteral("Tessarine\nPaste From Clip Set"),
                                          QStringLiteral("-"), QStringLiteral("History"),
                                          QStringLiteral("Favorites"), QStringLiteral("Empty")}));
    EXPECT_EQ(shown->actions().at(2)->data().toInt(), 0);
    EXPECT_EQ(shown->actions().at(3)->data().toInt(), 1);
    EXPECT_EQ(shown->actions().at(4)->data().toInt(), 2);
    QMenu* history = shown->actions().at(2)->menu();
    ASSERT_TRUE(history);
    opened(history);
    QStringList expected;
    // Clips without a usable row do not count towards the limit of 10. The list runs 29, 28, 26,
    // 25, 24 and on to 19: clip 27 is skipped, and so is "norow 1", which lies between 25 and 24.
    for (int i = 29; expected.size() < 10; --i) {
        if (i != 27)
            expected << QStringLiteral("clip %1").arg(i);
    }
    EXPECT_EQ(titles(history), expected);
    // Rows receive set number 1 for History, although its entry in the menu carries 0.
    EXPECT_EQ(history->actions().first()->data().toString(), QStringLiteral("1/0"));
    // Tags run on without gaps over skipped clips: the fourth row is clip 25 and has tag 3, even
    // though clip 27 was passed over before it.
    EXPECT_EQ(history->actions().at(3)->property("tag").toInt(), 3);
    EXPECT_TRUE(titles(opened(shown->actions().at(4)->menu())).isEmpty());

    // Opening a menu never costs the user a clip: those without a row stay.
    const QStringList left = textsOf(QStringLiteral("History"));
    // The 30 numbered clips and "norow 1" are all still there, including those beyond the limit
    // and those with a changed category.
    EXPECT_EQ(left.size(), 31);
    for (const char* kept : {"clip 0", "clip 1", "clip 27", "norow 1", "clip 2"})
        EXPECT_TRUE(left.contains(QString::fromLatin1(kept))) << kept;
    EXPECT_FALSE(posted.contains(QStringLiteral("menuContentChanged")));
}

// Over many sets the menu opens at once: a set's rows are made when its
// submenu first opens, once.
TEST_F(ClipSetPopupMenuTest, ASetsRowsAreMadeWhenItsSubmenuFirstOpens)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    for (const char* text : {"w1", "w2"})
        store->addNewClip(QStringLiteral("Work"), textDictionary(QString::fromLatin1(text)),
                          QString::fromLatin1(text));
    store->addClip(textCopy(QStringLiteral("h1")));
    QStringList made;
    // The fixture's function is copied before it is replaced; a wrapper that called
    // services->makeClipRow would call itself without end.
    const auto makeRow = services->makeClipRow;
    services->makeClipRow = [&](const Clip& clip, int index, int setNumber, QObject* parent) {
        made << clip.clipText;
        return makeRow(clip, index, setNumber, parent);
    };
    auto menu = open(false);
    QMenu* shown = menu->clipMenu();
    EXPECT_TRUE(made.isEmpty());
    QMenu* work = shown->actions().at(4)->menu();
    EXPECT_EQ(titles(opened(work)), (QStringList{"w2", "w1"}));
    // Set number 2 is given although no other submenu has been opened, so the number does not
    // follow the order of opening.
    EXPECT_EQ(work->actions().first()->data().toString(), QStringLiteral("2/0"));
    EXPECT_EQ(made, (QStringList{"w2", "w1"}));
    // Shown again, it keeps its rows.
    opened(work);
    EXPECT_EQ(titles(work), (QStringList{"w2", "w1"}));
    // The second opening adds nothing to the record: the count stays at the two rows made the
    // first time.
    EXPECT_EQ(made.size(), 2);
}

TEST_F(ClipSetPopupMenuTest, TheGroupsHotKeyClosesTheMenu)
{
    struct Case {
        bool copyMenu;
        const char* setting; // nullptr: the group's fifth choice
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier,
                                meta = Qt::MetaModifier, shift = Qt::ShiftModifier;
    // The chosen modifiers must all be held, but more may be held with them: with Ctrl+Shift+V
    // chosen, Ctrl+Shift+Alt+V closes the menu and Ctrl+V does not. With no setting on, the fifth
    // choice applies, Meta+Shift and the group's letter. The two Off settings leave no closing
    // key, so even that combination is ignored.
    const QList<Case> cases{
        {false, nullptr, Qt::Key_V, meta | shift, true},
        {false, nullptr, Qt::Key_V, ctrl | shift, false},
        {false, "ShowCMDShiftVMenu", Qt::Key_V, ctrl | shift, true},
        {false, "ShowCMDShiftVMenu", Qt::Key_V, ctrl | shift | alt, true},
        {false, "ShowCMDShiftVMenu", Qt::Key_V, ctrl, false},
        {false, "ShowCMDShiftVMenu", Qt::Key_C, ctrl | shift, false},
        {false, "ShowCMDControlVMenu", Qt::Key_V, ctrl | meta, true},
        {false, "ShowPasteOffAllKey", Qt::Key_V, meta | shift, false},
        {true, nullptr, Qt::Key_C, meta | shift, true},
        {true, "ShowCTRLOptionCMenu", Qt::Key_C, meta | alt, true},
        {true, "ShowCTRLOptionCMenu", Qt::Key_C, meta | alt | shift, true},
        {true, "ShowCTRLOptionCMenu", Qt::Key_C, meta, false},
        {true, "ShowCMDControlCMenu", Qt::Key_C, ctrl | meta, true},
        {true, "ShowCopyOffAllKey", Qt::Key_C, meta | shift, false},
    };
    const QStringList groupKeys{
        QStringLiteral("ShowCMDShiftVMenu"),   QStringLiteral("ShowCMDControlVMenu"),
        QStringLiteral("ShowPasteOffAllKey"),  QStringLiteral("ShowCMDVVMenu"),
        QStringLiteral("ShowCTRLOptionCMenu"), QStringLiteral("ShowCMDControlCMenu"),
        QStringLiteral("ShowCopyOffAllKey"),   QStringLiteral("ShowCMDCCMenu")};
    for (const Case& c : cases) {
        // Both groups are written anew for each case, so that a choice from the case before cannot
        // stay on. For the fifth choice the name compared is empty and matches none, which turns
        // all eight off.
        for (const QString& groupKey : groupKeys)
            settings->setBool(groupKey, groupKey == QLatin1String(c.setting ? c.setting : ""));
        ended = 0;
        auto menu = open(c.copyMenu);
        ASSERT_TRUE(menu->isOpen());
        QKeyEvent event = key(c.key, c.modifiers);
        const bool consumed = menu->handleKeyDown(&event);
        // The end may be reported by the event loop, so it gets a turn before the count is read.
        // This also lets a wrong report show in the cases that must stay open.
        QCoreApplication::processEvents();
        const std::string what = std::string(c.setting ? c.setting : "fifth choice") + " " +
                                 QKeySequence(c.key | c.modifiers).toString().toStdString();
        EXPECT_EQ(consumed, c.closes) << what;
        EXPECT_EQ(!menu->isOpen(), c.closes) << what;
        EXPECT_EQ(ended, c.closes ? 1 : 0) << what;
    }
}

TEST_F(ClipSetPopupMenuTest, DoublePressClosesOnlyWithinHalfASecond)
{
    settings->setBool(DefaultsKey::ShowCMDVVMenu, true);
    auto menu = open(false);
    // The same event is handed over three times. The first press only starts the waiting time, the
    // second comes too late and starts it again, and the third follows at once and closes the
    // menu.
    QKeyEvent press = key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(menu->handleKeyDown(&press));
    EXPECT_TRUE(menu->isOpen());
    // Too late for a double press: this one starts a new window.
    QThread::msleep(ClipSetPopupMenu::kDoublePressMs + 100);
    // The sleep blocks the event loop, so a timer that ran out meanwhile can fire only now, before
    // the next press.
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->handleKeyDown(&press));
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(menu->handleKeyDown(&press));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(ended, 1);
}

TEST_F(ClipSetPopupMenuTest, EveryWayOfClosingEndsTheMenuOnce)
{
    auto byEscape = open(false);
    byEscape->clipMenu()->hide();
    // The menu has already ended by being hidden, so this second way of closing must add nothing
    // to the count.
    byEscape->dismissMenu();
    EXPECT_EQ(ended, 1);

    ended = 0;
    auto byChoice = open(true);
    QAction* history = byChoice->clipMenu()->actions().at(2);
    // Hiding comes before the trigger because QMenu does the same when a row is chosen: it closes
    // first and then runs the action. The choice must not be counted as a second end.
    byChoice->clipMenu()->hide();
    history->trigger();
    EXPECT_EQ(ended, 1);

    ended = 0;
    auto byDeletion = open(false);
    byDeletion.reset();
    // Destroying an open menu is not reported, so its owner has to do what follows from the
    // closing itself.
    EXPECT_EQ(ended, 0);

    // The host: one end per opening, whichever way, and a new opening closes
    // the menu still open.
    ClipSetPopupMenuHost host(*services);
    QStringList closed;
    host.openClipSetMenu(false, [&] { closed << QStringLiteral("paste"); });
    ASSERT_TRUE(host.clipSetPopupMenu());
    // The first menu's callback runs inside this call, before the new menu is left open; the next
    // check reads it without a turn of the event loop.
    host.openClipSetMenu(true, [&] { closed << QStringLiteral("copy"); });
    EXPECT_EQ(closed, QStringList{QStringLiteral("paste")});
    ASSERT_TRUE(host.clipSetPopupMenu());
    EXPECT_TRUE(host.clipSetPopupMenu()->menuType);
    host.closeClipSetMenu();
    // A second close finds no menu and must not run the callback again.
    host.closeClipSetMenu();
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, (QStringList{QStringLiteral("paste"), QStringLiteral("copy")}));
    EXPECT_FALSE(host.clipSetPopupMenu());

    systemClipboard.simulateClear();
    // Even an opening that shows nothing runs its callback, so a caller waiting for the end is not
    // left waiting.
    host.openClipSetMenu(true, [&] { closed << QStringLiteral("nothing"); });
    EXPECT_TRUE(waitFor([&] { return closed.size() == 3; }, 2000));
}

TEST_F(ClipSetPopupMenuTest, TheHeadingIconSitsOverTheMenusTopEdgeWhileItIsOpen)
{
    auto menu = open(false);
    ASSERT_TRUE(waitFor([&] { return menu->headingIcon() != nullptr; }, 2000));
    const QRect frame = menu->clipMenu()->geometry();
    const QRect icon = menu->headingIcon()->geometry();
    EXPECT_EQ(icon.size(), QSize(50, 50));
    // 25 is half the icon's width, so the two centres are compared. One pixel of difference is
    // allowed for the rounding of an odd menu width.
    EXPECT_LE(std::abs((icon.x() + 25) - (frame.x() + frame.width() / 2)), 1);
    // QRect::bottom() is the last row inside the rectangle, hence the 1 added to get the edge. The
    // icon reaches 22 pixels into the menu, and the other 28 of its 50 stand above it.
    EXPECT_EQ(icon.bottom() + 1, frame.top() + 22);
    menu->dismissMenu();
    EXPECT_TRUE(waitFor([&] { return menu->headingIcon() == nullptr; }, 2000));
}

TEST_F(ClipSetPopupMenuTest, TheHeadingIconLeavesTheMenusNameInSight)
{
    for (const bool copyMenu : {false, true}) {
        SCOPED_TRACE(copyMenu ? "copy menu" : "paste menu");
        auto menu = open(copyMenu);
        ASSERT_TRUE(waitFor([&] { return menu->headingIcon() != nullptr; }, 2000));
        const QRect icon = menu->headingIcon()->geometry();
        const QString name =
            copyMenu ? QStringLiteral("Copy To Clip Set") : QStringLiteral("Paste From Clip Set");
        const QLabel* header = nullptr;
        for (const QLabel* label : menu->clipMenu()->findChildren<QLabel*>()) {
            // Visibility is checked as well as the text, since a hidden label with the same words
            // has no place on the screen to compare.
            if (label->text() == name && label->isVisible())
                header = label;
        }
        ASSERT_NE(header, nullptr);
        // Where the name is drawn, on the screen: wholly below the icon.
        const QRect contents = header->contentsRect();
        // The label may be larger than its words, so its own rectangle could touch the icon while
        // the name is clear of it. The text's size is therefore placed by the label's alignment,
        // as it is when drawn.
        const QRect drawn =
            QStyle::alignedRect(header->layoutDirection(), header->alignment(),
                                header->fontMetrics().boundingRect(name).size(), contents);
        // The icon's geometry is in screen coordinates, so the text's rectangle is moved there
        // before the two are compared.
        const QRect onScreen(header->mapToGlobal(drawn.topLeft()), drawn.size());
        EXPECT_FALSE(onScreen.intersects(icon))
            << "the name at y " << onScreen.top() << ".." << onScreen.bottom()
            << ", the icon down to " << icon.bottom();
        menu->dismissMenu();
    }
}

// The heading row is the first the arrow keys reach. The menu draws no
// highlight over it (a row that is a widget of its own): a keyboard user saw
// no row chosen after the first Down, and Return opened the manual.
TEST_F(ClipSetPopupMenuTest, TheHeadingRowShowsItIsChosenByTheKeyboard)
{
    for (const bool copyMenu : {false, true}) {
        SCOPED_TRACE(copyMenu ? "copy menu" : "paste menu");
        auto menu = open(copyMenu);
        ASSERT_TRUE(menu->isOpen());
        QMenu* shown = menu->clipMenu();
        // Position 0 is read with value(), which gives null for an empty menu, and the cast gives
        // null for a plain action; both end at the check below.
        const auto* heading = qobject_cast<QWidgetAction*>(shown->actions().value(0));
        ASSERT_NE(heading, nullptr);
        const QString title =
            copyMenu ? QStringLiteral("Copy To Clip Set") : QStringLiteral("Paste From Clip Set");
        const QLabel* name = nullptr;
        for (const QLabel* label : shown->findChildren<QLabel*>()) {
            if (label->text() == title && label->isVisible())
                name = label;
        }
        ASSERT_NE(name, nullptr);
        QWidget* row = name->parentWidget();
        const QString highlight =
            row->palette().color(QPalette::Active, QPalette::Highlight).name();
        // A point of the row beside its name.
        const auto shade = [&] {
            // The row is drawn into an image and one pixel near its lower left corner is read,
            // clear of the text. Returning the colour's name makes a failure show readable values.
            return row->grab().toImage().pixelColor(3, row->height() - 3).name();
        };

        EXPECT_NE(shade(), highlight);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // The key is sent directly to the menu, so the result does not depend on which window
        // holds the keyboard.
        QCoreApplication::sendEvent(shown, &down);
        QCoreApplication::processEvents();
        ASSERT_EQ(shown->activeAction(), heading);
        EXPECT_EQ(shade(), highlight);
        // The text colour has to change with the background, or the name would be hard to read on
        // the highlight.
        EXPECT_EQ(name->foregroundRole(), QPalette::HighlightedText);

        // The second Down moves on from the heading, and both colours must go back, or two rows
        // would look chosen at once.
        QCoreApplication::sendEvent(shown, &down);
        QCoreApplication::processEvents();
        ASSERT_NE(shown->activeAction(), heading);
        EXPECT_NE(shade(), highlight);
        EXPECT_NE(name->foregroundRole(), QPalette::HighlightedText);
        menu->dismissMenu();
    }
}
