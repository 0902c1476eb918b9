/*
 * Checks the menus that the tray controller builds from the stored clips: their fixed items,
 * numbering, colours, order and paging, and what a chosen row pastes. Many tests call build(),
 * which swaps in RecordingRows, whose rows keep label, colour and title as properties to read
 * back; others keep the controller's own rows and read their visible text. Rebuilds run later on
 * the event loop, so a test notes rebuildCount() first and waits for it to rise. Further pages and
 * set submenus are filled on demand, so tests emit QMenu's hovered and aboutToShow signals
 * themselves.
 */
#include "app/tray/ClipMenuRows.h"
#include "app/tray/MenuTags.h"
#include "app/tray/PlainClipMenuRows.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "tests/app/support/GuiUpdateLog.h"
#include "tests/app/support/ShellFixture.h"
#include "tests/support/Tools.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Rows that show what the shell asked of them.
class RecordingRows : public ClipMenuRows {
public:
    // The row gets the menu as its parent but is not added to it; placing it among the actions is
    // left to the caller, unlike makeFilterItem, which adds its item itself.
    QAction* makeRow(const Clip& clip, int tag, const QColor& colour, QMenu* menu) override
    {
        auto* row = new QAction(clip.clipText, menu);
        setMenuTag(row, tag);
        row->setProperty("row", true);
        row->setProperty("colour", colour);
        row->setProperty("title", clip.clipText);
        ++made;
        return row;
    }
    void setNumberLabel(QAction* row, const QString& label) override
    {
        // The label is kept apart from the text, so a test can compare numbers and titles
        // separately.
        row->setProperty("label", label);
    }
    QString clipTitle(const QAction* row) const override
    {
        return row->property("title").toString();
    }
    // An action without the property gives an invalid QVariant, which reads as false, so
    // separators and fixed items are not taken for clip rows.
    bool isClipRow(const QAction* item) const override { return item->property("row").toBool(); }
    QMenu* makeContextSubmenu(QAction* row, QMenu* parent) override
    {
        auto* menu = new QMenu(parent);
        // The submenu remembers the row it was made for, which lets a test tell whose actions
        // "Clip 0 Actions" offers.
        menu->setProperty("of", row->text());
        return menu;
    }
    QAction* makeFilterItem(QMenu* menu) override
    {
        QAction* item = menu->addAction(QStringLiteral("filter"));
        // The filter takes the third place among the fixed items, whose tags run from -1 to -8;
        // the empty-store test compares that whole list.
        setMenuTag(item, -3);
        return item;
    }
    // Titles are not shortened here, so tests with these rows see the clip's full text.
    QString fittedTitle(const QAction* row) const override { return clipTitle(row); }
    void applyClipsMaxWidth(QMenu*, int width) override { lastWidth = width; }

    int made = 0;
    int lastWidth = 0;
};

// A property of every clip row of the menu, in order.
QStringList ofRows(const QMenu* menu, const char* property)
{
    // A row that lacks the property adds an empty string instead of being dropped, so index i in
    // the result stays the i-th clip row.
    QStringList result;
    for (const QAction* item : menu->actions())
        if (item->property("row").toBool())
            result << item->property(property).toString();
    return result;
}

QStringList labels(const QMenu* menu)
{
    return ofRows(menu, "label");
}

QStringList rowTitles(const QMenu* menu)
{
    return ofRows(menu, "title");
}

QAction* itemTitled(const QMenu* menu, const QString& title)
{
    // The whole text must match, including a set's number: "2. Work", not "Work". The first match
    // wins.
    for (QAction* item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

// Gives the tests two ways to start: build() for recorded rows, or createShell() followed by
// rebuild() for the controller's own rows.
class StatusMenuTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        settings->setBool(DefaultsKey::ShowTextClip, true);
        settings->setBool(DefaultsKey::ShowImageClip, true);
    }

    // Builds the shell with recording rows and waits for a first build.
    void build()
    {
        // A shell the test has already created is kept, so build() can follow createShell().
        if (!shell)
            createShell();
        // The controller takes ownership of the rows. Items already in the menus came from the
        // earlier rows object, hence the rebuild that follows.
        controller()->setClipMenuRows(std::make_unique<RecordingRows>());
        rebuild();
    }
    void rebuild()
    {
        // Read before the request, so that a rebuild finished earlier does not end the wait.
        const int before = controller()->rebuildCount();
        controller()->redrawMainMenu();
        ASSERT_TRUE(waitFor([&] { return controller()->rebuildCount() > before; }, 3000));
    }
    TrayController* controller() { return shell->trayController(); }
    // Use this after build(): until then the controller holds rows of another class and the cast
    // would be invalid.
    RecordingRows& rows() { return static_cast<RecordingRows&>(controller()->rows()); }
    // Opens a set's submenu the way the menu does, so that it is filled.
    QMenu* openedSetMenu(const QString& title)
    {
        QAction* item = itemTitled(controller()->clipSetsSubmenu(), title);
        // Null means that no set has that numbered title, or that the set has no submenu because
        // it holds no clips.
        if (!item || !item->menu())
            return nullptr;
        // The signal stands in for showing the menu. The handler runs before emit returns, so the
        // rows can be read straight away.
        Q_EMIT item->menu()->aboutToShow();
        return item->menu();
    }
};

TEST_F(StatusMenuTest, AnEmptyStoreGivesTheFixedItemsOnly)
{
    build();
    QMenu* main = controller()->trayClipMenu();
    // The separators count among these eight, so the first clip row, when there is one, has index
    // 8.
    ASSERT_EQ(main->actions().size(), 8);
    QList<int> tags;
    for (const QAction* item : main->actions())
        tags << menuTag(item);
    EXPECT_EQ(tags, QList<int>({-1, -2, -3, -4, -5, -6, -7, -8}));
    EXPECT_TRUE(main->actions()[0]->text().startsWith(QStringLiteral("Tessarine")));
    QAction* clip0 = itemTitled(main, QStringLiteral("Clip 0 Actions"));
    ASSERT_NE(clip0, nullptr);
    // Without a clip 0 the item stays but carries no submenu.
    EXPECT_EQ(clip0->menu(), nullptr);
    EXPECT_EQ(titles(controller()->clipSetsSubmenu()),
              QStringList({"New Clip Set", "-", "History", "1. Favorites", "-", "?"}));
    EXPECT_EQ(controller()->favoritesMenu()->actions().size(), 3);
    // History and Favorites exist from the start, which is why the submenu above lists both though
    // no set was added.
    EXPECT_EQ(store->clipSetsCount(), 2);
}

TEST_F(StatusMenuTest, TheFixedItemsAndTheApplicationMenuInTheirOrder)
{
    // 5 March 2024, 14:00 here.
    settings->setDouble(DefaultsKey::LastBackupDate,
                        double(QDateTime(QDate(2024, 3, 5), QTime(14, 0)).toSecsSinceEpoch()));
    build();
    QMenu* main = controller()->trayClipMenu();
    // The first four items are skipped here; the tags of all eight are checked for the empty
    // store.
    EXPECT_EQ(titles(main).mid(4),
              QStringList({"Open Clip Manager", "Clip Sets", "Clip 0 Actions", "-"}));
    // The favourites menu starts with the same application item as the main menu, status text and
    // submenu included.
    for (QMenu* menu : {main, controller()->favoritesMenu()}) {
        QAction* appItem = menu->actions().first();
        // The text is month/day/two-digit year: 5 March 2024 becomes 03/05/24. The time was built
        // as local time, so the day holds in any time zone.
        EXPECT_EQ(appItem->text(), "Tessarine - last backup 03/05/24");
        ASSERT_NE(appItem->menu(), nullptr);
        EXPECT_EQ(titles(appItem->menu()),
                  QStringList({"Jotlet Note", "Share File\u2026", "-", "Online Help...", "-",
                               "Tessarine AI", "-", "Check For Updates...", "Send Feedback...", "-",
                               "Preferences...", "-", "Quit..."}));
    }
    // Zero seconds counts as no backup, not as a day in 1970, so the text falls back to the bare
    // name.
    settings->setDouble(DefaultsKey::LastBackupDate, 0);
    rebuild();
    EXPECT_EQ(controller()->trayClipMenu()->actions().first()->text(), "Tessarine");
}

// A new user has made no backup: the first run's values give no backup date.
TEST_F(StatusMenuTest, ANewUsersStatusLineNamesNoBackup)
{
    // Here the key must be absent, not zero as in the test before, so that launch() goes through
    // the values of a first run.
    ASSERT_FALSE(settings->contains(DefaultsKey::LastBackupDate));
    launch();
    EXPECT_EQ(controller()->trayClipMenu()->actions().first()->text(), "Tessarine");
    EXPECT_EQ(controller()->favoritesMenu()->actions().first()->text(), "Tessarine");
}

TEST_F(StatusMenuTest, TheControllersCommandsOpenTheirPagesAndPostTheirRequests)
{
    createShell();
    GuiUpdateLog log(guiUpdates);
    // The four set commands change no set here; each posts one request, and the log must hold them
    // in the order of the calls.
    controller()->newClipSetInClipManager();
    controller()->deleteClipSetInClipManager();
    controller()->renameClipSetInClipManager();
    controller()->exportClipSetInClipManager();
    EXPECT_EQ(log.entries,
              QStringList({"clipSetCommand:newClipSet", "clipSetCommand:deleteClipSet",
                           "clipSetCommand:renameClipSet", "clipSetCommand:exportClipSet"}));

    // The list is compared as a whole below, so requests made up to here are dropped first.
    desktopApps.clearRequests();
    controller()->openClipSetsHelp();
    controller()->openOnlineHelp();
    controller()->sendFeedback();
    EXPECT_EQ(
        desktopApps.requests(),
        QStringList({"url https://www.corvalstone.com/tessarine-for-mac-manual-page/#Clip-Sets",
                     "url https://www.corvalstone.com/tessarine-for-mac-manual/",
                     "url https://www.corvalstone.com/contact-tech-support/"}));
}

TEST_F(StatusMenuTest, ClipSetsAreNumberedAndColouredAfterHistory)
{
    // History has no number, Favorites is 1, and added sets follow in the order they were added:
    // Work 2, Home 3.
    addClipSet(QStringLiteral("Work"));
    addClipSet(QStringLiteral("Home"));
    for (const char* text : {"w1", "w2", "w3"})
        addTextClip(QStringLiteral("Work"), QString::fromLatin1(text));
    settings->setString(DefaultsKey::SortMenu, SortMenuValue::SortByDate);
    // The mode is fixed first because the row colour depends on it: a colour for each set in light
    // mode, a transparent one in dark mode.
    appearance.setDarkMode(false);
    build();
    EXPECT_EQ(titles(controller()->clipSetsSubmenu()),
              QStringList({"New Clip Set", "-", "History", "1. Favorites", "2. Work", "3. Home",
                           "-", "?"}));
    QMenu* work = openedSetMenu(QStringLiteral("2. Work"));
    ASSERT_NE(work, nullptr);
    // A label is the set's number, a dot and the row's position. By date the newest comes first,
    // so w3, added last, is 2.0.
    EXPECT_EQ(labels(work), QStringList({"2.0", "2.1", "2.2"}));
    EXPECT_EQ(rowTitles(work), QStringList({"w3", "w2", "w1"}));
    EXPECT_EQ(work->actions().first()->property("colour").value<QColor>(), QColor(0xFFD6A5));
    // Three clip rows come first, so index 3 is where the separator and the hint begin.
    EXPECT_EQ(titles(work).mid(3), QStringList({"-", "Tap a clip to paste at cursor"}));
    // Sets without clips get no submenu.
    EXPECT_EQ(itemTitled(controller()->clipSetsSubmenu(), QStringLiteral("3. Home"))->menu(),
              nullptr);

    appearance.setDarkMode(true);
    rebuild();
    // The submenu is looked up and filled again, since the rebuild may have replaced it or its
    // rows.
    work = openedSetMenu(QStringLiteral("2. Work"));
    EXPECT_EQ(work->actions().first()->property("colour").value<QColor>().alpha(), 0);
}

TEST_F(StatusMenuTest, ColoursRepeatAfterNineSets)
{
    QStringList names;
    // Ten sets beside Favorites give the numbers 1 to 11, enough to pass the nine colours and
    // start over.
    for (int i = 1; i <= 10; ++i) {
        names << QStringLiteral("Set %1").arg(i);
        addClipSet(names.last());
        addTextClip(names.last(), QStringLiteral("clip of ") + names.last());
    }
    // Favorites needs a clip as well: an empty set has no submenu, and colourOf would return an
    // invalid colour.
    addTextClip(ClipSetName::Favorites, QStringLiteral("favourite"));
    build();
    auto colourOf = [&](const QString& title) {
        QMenu* menu = openedSetMenu(title);
        return menu ? menu->actions().first()->property("colour").value<QColor>() : QColor();
    };
    // The colour index is (number - 1) modulo 9: sets 1 and 10 both give 0, sets 2 and 11 both
    // give 1.
    EXPECT_EQ(colourOf(QStringLiteral("1. Favorites")), QColor(0xFFADAD));
    EXPECT_EQ(colourOf(QStringLiteral("10. Set 9")), QColor(0xFFADAD));
    EXPECT_EQ(colourOf(QStringLiteral("11. Set 10")), QColor(0xFFD6A5));
    EXPECT_EQ(colourOf(QStringLiteral("2. Set 1")), QColor(0xFFD6A5));
}

TEST_F(StatusMenuTest, TheMainMenuPagesAHundredRowsAtATime)
{
    // The last one added is clip 249, so it gets label 0, and the row labelled n shows clip 249 -
    // n.
    for (int i = 0; i < 250; ++i)
        addTextClip(ClipSetName::History, QStringLiteral("clip %1").arg(i));
    build();
    QMenu* main = controller()->trayClipMenu();
    EXPECT_EQ(labels(main).size(), 100);
    EXPECT_EQ(labels(main).first(), "0");
    EXPECT_EQ(labels(main).last(), "99");
    EXPECT_EQ(rowTitles(main).first(), "clip 249");
    // Hovering over the last action asks for the next page. Clip rows end the menu, so that action
    // is the last loaded clip: 100 rows become 200, then 250.
    Q_EMIT main->hovered(main->actions().last());
    EXPECT_EQ(labels(main).size(), 200);
    Q_EMIT main->hovered(main->actions().last());
    EXPECT_EQ(labels(main).size(), 250);
    EXPECT_EQ(labels(main).last(), "249");
    // The set is used up, so another hover must add nothing and repeat nothing.
    Q_EMIT main->hovered(main->actions().last());
    EXPECT_EQ(labels(main).size(), 250);
    // A row other than the last asks for nothing.
    EXPECT_EQ(controller()->loadedItems(), 250);

    QMenu* history = openedSetMenu(QStringLiteral("History"));
    ASSERT_NE(history, nullptr);
    // A set's submenu does not page like the main menu: History stops at 30 rows, numbered 0 to
    // 29.
    EXPECT_EQ(labels(history).size(), 30);
    EXPECT_EQ(labels(history).last(), "29");
    // The per-clip actions of clip 0.
    QAction* clip0 = itemTitled(main, QStringLiteral("Clip 0 Actions"));
    ASSERT_NE(clip0->menu(), nullptr);
    // Clip 0 is the newest clip, so its submenu was made for the row of clip 249.
    EXPECT_EQ(clip0->menu()->property("of").toString(), "clip 249");
}

TEST_F(StatusMenuTest, TheMainMenuReadsTheStoreOnlyAPageAtATime)
{
    for (int i = 0; i < 1000; ++i)
        addTextClip(ClipSetName::History, QStringLiteral("clip %1").arg(i));
    build();
    // The first page and the one read ahead of it, not the whole set.
    EXPECT_LE(controller()->mainMenuClips().size(), 200);
    // With 1000 clips in the set, having read up to two pages must not pass for having read them
    // all.
    EXPECT_FALSE(controller()->mainMenuClips().isComplete());
    QMenu* main = controller()->trayClipMenu();
    // Four hovers add four pages to the first, giving 500 rows. The last is row 499, which is clip
    // 999 - 499 = 500.
    for (int page = 0; page < 4; ++page)
        Q_EMIT main->hovered(main->actions().last());
    EXPECT_EQ(labels(main).size(), 500);
    EXPECT_EQ(rowTitles(main).last(), "clip 500");
    // The bound is the 500 rows shown plus one page of 100 read ahead.
    EXPECT_LE(controller()->mainMenuClips().size(), 600);
}

TEST_F(StatusMenuTest, ClipsAddedOrRemovedBeforeTheNextPageNeitherRepeatNorSkipARow)
{
    QList<qint64> ids;
    for (int i = 0; i < 250; ++i)
        ids << addTextClip(ClipSetName::History, QStringLiteral("clip %1").arg(i));
    build();
    QMenu* main = controller()->trayClipMenu();
    controller()->trayClipMenu()->popup(QPoint(10, 10));
    // An open menu is not rebuilt, so its first page stays as it was while the store changes
    // beneath it.
    ASSERT_TRUE(controller()->isMenuOpen());
    // While the menu is open: a clip of its first page goes, a new one comes.
    store->deleteClip(ids.at(200), false);
    addTextClip(ClipSetName::History, QStringLiteral("newest"));
    Q_EMIT main->hovered(main->actions().last());
    const QStringList titles = rowTitles(main);
    ASSERT_EQ(titles.size(), 200);
    // The first page still ends with row 99 = clip 150, so the next must begin with 149 and end
    // with row 199 = clip 50. A repeated or skipped clip would move these.
    EXPECT_EQ(titles.at(99), "clip 150");
    EXPECT_EQ(titles.at(100), "clip 149");
    EXPECT_EQ(titles.at(199), "clip 50");
    EXPECT_EQ(titles.count(QStringLiteral("clip 150")), 1);
    controller()->trayClipMenu()->hide();
}

TEST_F(StatusMenuTest, ClosingTheMenuLetsGoOfThePagesAndSetRowsItShowed)
{
    for (int i = 0; i < 250; ++i)
        addTextClip(ClipSetName::History, QStringLiteral("clip %1").arg(i));
    addClipSet(QStringLiteral("Work"));
    addTextClip(QStringLiteral("Work"), QStringLiteral("work clip"));
    build();
    QMenu* main = controller()->trayClipMenu();
    main->popup(QPoint(10, 10));
    Q_EMIT main->hovered(main->actions().last());
    Q_EMIT main->hovered(main->actions().last());
    ASSERT_EQ(labels(main).size(), 250);
    ASSERT_NE(openedSetMenu(QStringLiteral("2. Work")), nullptr);
    // Taken before hiding, because closing a menu that had loaded more pages brings about a
    // rebuild without a request from the test.
    const int before = controller()->rebuildCount();
    main->hide();
    ASSERT_TRUE(waitFor([&] { return controller()->rebuildCount() > before; }, 3000));
    // The menu is back to its first page, with at most one more page held in memory.
    EXPECT_EQ(labels(main).size(), 100);
    EXPECT_EQ(controller()->loadedItems(), 100);
    EXPECT_LE(controller()->mainMenuClips().size(), 200);
    QAction* work = itemTitled(controller()->clipSetsSubmenu(), QStringLiteral("2. Work"));
    ASSERT_NE(work, nullptr);
    ASSERT_NE(work->menu(), nullptr);
    // The submenu itself exists again, but its rows wait for the next aboutToShow.
    EXPECT_TRUE(work->menu()->actions().isEmpty());

    // Closed without going beyond the first page: nothing is made again.
    main->popup(QPoint(10, 10));
    // Read while the menu is open. The spin after hiding gives an unwanted rebuild time to show up
    // before the counts are compared.
    const int after = controller()->rebuildCount();
    main->hide();
    spin(100);
    EXPECT_EQ(controller()->rebuildCount(), after);
}

TEST_F(StatusMenuTest, TheSortSettingOrdersEverySetButHistory)
{
    // The same texts go to both sets, so a difference in order can come only from the sort
    // setting.
    for (const char* text : {"Banana", "apple", "cherry"}) {
        addTextClip(ClipSetName::History, QString::fromLatin1(text));
        addTextClip(ClipSetName::Favorites, QString::fromLatin1(text));
    }
    settings->setString(DefaultsKey::SortMenu, SortMenuValue::SortAlphabetically);
    build();
    // History stays newest first whatever the setting says: cherry was added last.
    EXPECT_EQ(rowTitles(controller()->trayClipMenu()), QStringList({"cherry", "apple", "Banana"}));
    // Case is ignored in the order. A plain comparison of character codes would put "Banana"
    // before "apple".
    EXPECT_EQ(rowTitles(openedSetMenu(QStringLiteral("1. Favorites"))),
              QStringList({"apple", "Banana", "cherry"}));
    EXPECT_EQ(labels(openedSetMenu(QStringLiteral("1. Favorites"))),
              QStringList({"1.0", "1.1", "1.2"}));
    EXPECT_EQ(rowTitles(controller()->favoritesMenu()), QStringList({"apple", "Banana", "cherry"}));
    // The favourites menu numbers its rows without the set's number: 0, where the submenu of the
    // same set shows 1.0.
    EXPECT_EQ(labels(controller()->favoritesMenu()), QStringList({"0", "1", "2"}));
}

TEST_F(StatusMenuTest, ClipsTheMenusCannotShowAreSkippedNotDeleted)
{
    // One good clip stands beside three that cannot be shown: an unknown kind, an empty kind, and
    // a text without data.
    addTextClip(ClipSetName::History, QStringLiteral("good one"));
    addClip(ClipSetName::History, {QStringLiteral("unknown"), QStringLiteral("Unknown")});
    addClip(ClipSetName::History, {QStringLiteral("no kind"), QString()});
    addClip(ClipSetName::History, {QStringLiteral("no data"), QStringLiteral("Text"), false});
    build();
    EXPECT_EQ(rowTitles(controller()->trayClipMenu()), QStringList({"good one"}));
    EXPECT_EQ(rowTitles(openedSetMenu(QStringLiteral("History"))), QStringList({"good one"}));
    // All four are still stored, so building the menus has only left three of them out.
    EXPECT_EQ(textsOf(ClipSetName::History).size(), 4);
}

TEST_F(StatusMenuTest, TheRowLabelledNIsTheClipSuperNPastes)
{
    // History, oldest first: clips the menus leave out (no data, no usable
    // kind, a kind the settings hide) between those they show.
    for (const StoredClip& clip :
         {StoredClip{QStringLiteral("h4")}, StoredClip{QStringLiteral("unknown"), "Unknown"},
          StoredClip{QStringLiteral("h3")}, StoredClip{QStringLiteral("no data"), "Text", false},
          StoredClip{QStringLiteral("hidden picture"), "Image"}, StoredClip{QStringLiteral("h2")},
          StoredClip{QStringLiteral("h1")}, StoredClip{QStringLiteral("h0"), "Text", true, true}})
        addClip(ClipSetName::History, clip);
    settings->setBool(DefaultsKey::ShowImageClip, false);
    build();
    // Of eight stored clips five are shown. Newest first, h3 is the sixth in the store, yet its
    // row and its number are 3.
    const QStringList shown{"h0", "h1", "h2", "h3", "h4"};
    const QStringList numbers{"0", "1", "2", "3", "4"};
    QMenu* main = controller()->trayClipMenu();
    QMenu* history = openedSetMenu(QStringLiteral("History"));
    for (QMenu* menu : {main, history}) {
        EXPECT_EQ(rowTitles(menu), shown);
        EXPECT_EQ(labels(menu), numbers);
    }
    // Each label is used as the number to paste, so menu and command cannot count differently
    // without failing here.
    for (int i = 0; i < shown.size(); ++i) {
        // The wait below would end at once on the keystroke of the previous round, and value(0)
        // would be its text.
        keys.clear();
        systemClipboard.clearWrites();
        controller()->pasteClipByNumber(numbers[i]);
        ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 3000))
            << "Super+" << i;
        EXPECT_EQ(writtenTexts().value(0), shown[i]) << "Super+" << i;
    }
    EXPECT_EQ(textsOf(ClipSetName::History).size(), 8);
}

TEST_F(StatusMenuTest, RequestsTogetherCostOneRebuildAndNoneWhileAMenuIsOpen)
{
    build();
    const int before = controller()->rebuildCount();
    // The five signals are sent without returning to the event loop, so they are all pending
    // together and must be merged into one rebuild.
    for (int i = 0; i < 5; ++i)
        Q_EMIT guiUpdates.trayMenuRefresh();
    spin(100);
    EXPECT_EQ(controller()->rebuildCount(), before + 1);

    controller()->trayClipMenu()->popup(QPoint(10, 10));
    ASSERT_TRUE(controller()->isMenuOpen());
    addTextClip(ClipSetName::History, QStringLiteral("while open"));
    // The request comes while the menu is open. It must be neither carried out, which would change
    // rows under the pointer, nor lost.
    Q_EMIT guiUpdates.trayMenuRefresh();
    spin(100);
    EXPECT_EQ(controller()->rebuildCount(), before + 1);
    controller()->trayClipMenu()->hide();
    // Closing the menu carries out the postponed request. The count must be exactly two above the
    // start, so the new clip and the signal cost one rebuild together.
    ASSERT_TRUE(waitFor([&] { return controller()->rebuildCount() == before + 2; }, 2000));
    EXPECT_EQ(rowTitles(controller()->trayClipMenu()), QStringList({"while open"}));
}

TEST_F(StatusMenuTest, ARowClickedPastesItsClipAfterTheMenuHasClosed)
{
    // The controller's own rows are kept here, so the visible text is checked by its end: other
    // text may come before the title.
    createShell();
    addTextClip(ClipSetName::History, QStringLiteral("older"));
    addTextClip(ClipSetName::History, QStringLiteral("newer"));
    rebuild();
    QMenu* main = controller()->trayClipMenu();
    QAction* older = nullptr;
    for (QAction* item : main->actions())
        if (controller()->rows().isClipRow(item) && menuTag(item) == 1)
            older = item;
    ASSERT_NE(older, nullptr);
    EXPECT_TRUE(older->text().endsWith(QStringLiteral("older")));
    main->popup(QPoint(10, 10));
    main->hide(); // the menu closes first, then the row's action runs
    older->trigger();
    // Triggering the row just queues the paste. The keystroke follows from the event loop, which
    // has not run since the trigger.
    EXPECT_TRUE(clipboard->hasQueuedPaste());
    EXPECT_TRUE(keys.sent().isEmpty());
    ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 3000));
    EXPECT_TRUE(writtenTexts().contains(QStringLiteral("older")));
    // The queue is used up by the paste, so a later closing of the menu cannot send the same clip
    // again.
    EXPECT_FALSE(clipboard->hasQueuedPaste());
}

TEST_F(StatusMenuTest, PlainRowsMaskConcealedClipsWhilePasswordsAreHidden)
{
    createShell();
    Clip clip;
    clip.category = ClipKind::Text;
    // The concealed type has empty data: it is there as a mark beside the real text.
    ClipDictionary dictionary{{QString(ClipboardType::String), QByteArray("hunter2")},
                              {QString(ClipboardType::Concealed), QByteArray()}};
    // A stored concealed clip (kept while the setting was on).
    addTextClip(ClipSetName::History, QStringLiteral("visible"));
    settings->setBool(DefaultsKey::ShowPasswordClip, true);
    store->addNewClip(ClipSetName::History, dictionary, QStringLiteral("hunter2"));
    settings->setBool(DefaultsKey::ShowPasswordClip, false);
    rebuild();
    QStringList texts;
    for (const QAction* item : controller()->trayClipMenu()->actions())
        if (controller()->rows().isClipRow(item))
            texts << item->text();
    // The concealed clip was added last, so it is the first row and "visible" the second.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral("** Concealed type **")));
    // The texts of both rows are searched together, so the password must not show up anywhere, not
    // just be missing from the end.
    EXPECT_FALSE(texts.join(QString()).contains(QStringLiteral("hunter2")));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("visible")));
    settings->setBool(DefaultsKey::ShowPasswordClip, true);
    rebuild();
    // Index 8 is the first clip row, after the eight fixed items. The same stored clip shows its
    // text again once the setting allows it.
    EXPECT_TRUE(
        controller()->trayClipMenu()->actions()[8]->text().endsWith(QStringLiteral("hunter2")));
}

TEST_F(StatusMenuTest, PlainRowsCutLongTitlesBetweenCharacters)
{
    createShell();
    // One character to the reader, but two code points and four UTF-16 units, so cutting by units
    // could split it.
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // with a skin tone
    // 81 characters whose 79th is the emoji: it stays whole before the ellipsis.
    addTextClip(ClipSetName::History, QString(78, u'a') + thumb.repeated(3));
    // 80 characters in 110 UTF-16 units: short enough to stay as it is.
    addTextClip(ClipSetName::History, QString(70, u'b') + thumb.repeated(10));
    rebuild();
    QStringList texts;
    for (const QAction* item : controller()->trayClipMenu()->actions())
        if (controller()->rows().isClipRow(item))
            texts << item->text();
    ASSERT_EQ(texts.size(), 2);
    // Newest first, so this is the title of 80 characters: 70 letters and 10 emoji, 70 + 10 * 4 =
    // 110 units. A limit counted in units would have cut it.
    EXPECT_TRUE(texts[0].endsWith(QString(70, u'b') + thumb.repeated(10)))
        << texts[0].toStdString();
    // 79 characters and the ellipsis make 80. Cutting after 79 units instead would leave half of
    // the emoji's first surrogate pair.
    EXPECT_TRUE(texts[1].endsWith(QString(78, u'a') + thumb + QChar(0x2026)))
        << texts[1].toStdString();
}

TEST_F(StatusMenuTest, TheClipMenusCanBeReplacedByAnotherMenuClass)
{
    addTextClip(ClipSetName::History, QStringLiteral("kept"));
    build();
    auto* main = new QMenu;
    auto* favourites = new QMenu;
    // Setting the menus is followed by a rebuild of its own; the test asks for none, so the count
    // has to be read before the call.
    const int before = controller()->rebuildCount();
    controller()->setClipMenus(main, favourites, true);
    ASSERT_TRUE(waitFor([&] { return controller()->rebuildCount() > before; }, 3000));
    EXPECT_EQ(controller()->trayClipMenu(), main);
    EXPECT_EQ(rowTitles(main), QStringList({"kept"}));
    // The favourites menu has been filled as well: Favorites is empty, so it holds its three fixed
    // items.
    EXPECT_EQ(controller()->favoritesMenu()->actions().size(), 3);

    // Such a menu runs the queued paste itself: closing it pastes nothing here.
    clipboard->queuePaste(ClipDictionary{{QString(ClipboardType::String), "x"}}, QString());
    main->popup(QPoint(10, 10));
    main->hide();
    // The wait gives a paste time to happen, so that its absence means something. The entry must
    // still be queued for the menu to run.
    spin(400);
    EXPECT_TRUE(keys.sent().isEmpty());
    EXPECT_TRUE(clipboard->hasQueuedPaste());
}

// The clipboard is polled on the GUI thread's event loop, so copies are taken
// while a menu or a modal alert runs its own loop.
TEST_F(StatusMenuTest, CopiesAreCapturedWhileAMenuOrAnAlertIsOpen)
{
    createShell();
    controller()->setUpTrayIcon();
    rebuild();

    bool capturedInMenu = false;
    // The timer is set before exec(), which does not return until the menu closes; its function
    // then runs inside the menu's own event loop.
    QTimer::singleShot(50, [&] {
        systemClipboard.simulateCopyText(QStringLiteral("copied under a menu"));
        waitFor([&] { return textsOf(ClipSetName::History).value(0) == "copied under a menu"; },
                3000);
        // The result is noted while the menu is still open. Checked after exec(), a copy captured
        // only once the menu had closed would pass as well.
        capturedInMenu = textsOf(ClipSetName::History).value(0) == "copied under a menu";
        // Closing the menu ends exec(); without it the test would hang, so this runs whether or
        // not the copy was captured.
        controller()->trayClipMenu()->close();
    });
    controller()->trayClipMenu()->exec(QPoint(10, 10));
    EXPECT_TRUE(capturedInMenu);

    bool capturedInAlert = false;
    QTimer::singleShot(50, [&] {
        systemClipboard.simulateCopyText(QStringLiteral("copied under an alert"));
        waitFor([&] { return textsOf(ClipSetName::History).value(0) == "copied under an alert"; },
                3000);
        capturedInAlert = textsOf(ClipSetName::History).value(0) == "copied under an alert";
        // The box is created after this function, so it is found as the active modal widget.
        // Accepting it ends its exec().
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("open"));
    box.exec();
    EXPECT_TRUE(capturedInAlert);
}

TEST_F(StatusMenuTest, WithoutATrayPlaceTheIconsCornerIsTheTopRightOfTheScreen)
{
    createShell();
    // No status item yet (offscreen: no tray either).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is left + width - 1, so 1 is added to reach the true edge: a screen from 0
    // with width 800 has right() 799 and its edge at 800. The fallback width is then taken off to
    // give the icon's left side.
    EXPECT_EQ(controller()->trayIconScreenPoint(),
              QPointF(screen.right() + 1 - TrayController::kTrayIconFallbackWidth, screen.top()));
}

} // namespace
