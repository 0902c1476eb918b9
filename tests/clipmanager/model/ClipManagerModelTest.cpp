// The clip manager's view model over a real store: the order and colours of
// the sets, pages of records, the orders of "SortMenu", and what happens to
// pages finished after their set changed.

#include "ClipManagerFixture.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/persistence/StoreConnection.h"

#include <QSet>

namespace {

// Runs a real ClipManagerModel against the fixture's store, settings and update signals, and
// compares the sets, records and pages it lists with what was stored. A test first fills the store
// and writes settings, then builds the model with makeContainer(), since the model lists its sets
// and loads the first one as it is built. Later changes to the store are followed by
// loadClipSets(). Further pages arrive asynchronously, so tests wait through loadMore() or
// settle() before they look at the list again.
class ClipManagerModelTest : public ClipManagerFixture {
protected:
    std::unique_ptr<ClipManagerModel> makeContainer()
    {
        // The last service is left empty. Each call gives a separate model over the same store and
        // settings, so a test can change a setting and build another one.
        return std::make_unique<ClipManagerModel>(
            ClipManagerModel::Services{*store, *settings, guiUpdates, {}});
    }

    // The record ids expected at positions `from` up to but not including `to`: numbers(0, 3)
    // gives "0", "1", "2".
    static QStringList numbers(int from, int to)
    {
        QStringList result;
        for (int i = from; i < to; ++i)
            result << QString::number(i);
        return result;
    }

    // A set of `count` texts "clip <n>" (n = 0 the oldest), and every
    // `gapEvery`-th clip stored without data.
    QStringList fillSet(const QString& name, int count, int gapEvery = 0)
    {
        // Holds only the clips that have data, so it can be compared directly with the titles a
        // newest-first set shows.
        QStringList newestFirst;
        for (int n = 0; n < count; ++n) {
            // Testing gapEvery first keeps the default 0 out of the modulo. With 260 clips and
            // gapEvery 26 the gaps fall at n = 25, 51, ... 259, ten in all, which leaves 250
            // titles.
            if (gapEvery > 0 && n % gapEvery == gapEvery - 1) {
                // The gap still takes its own time n, so it lies between its neighbours in the
                // set's order instead of at an end.
                addClip(name, std::nullopt, n);
                continue;
            }
            addText(name, QStringLiteral("clip %1").arg(n), n);
            newestFirst.prepend(QStringLiteral("clip %1").arg(n));
        }
        return newestFirst;
    }

    // Asks for the next page and waits until it is stored.
    void loadMore(ClipManagerModel& container, int index, int* completions = nullptr)
    {
        // The callback writes to this local by reference, so the helper has to wait for it before
        // returning.
        bool done = false;
        container.loadMoreClips(container.at(index), [&] {
            done = true;
            if (completions)
                ++*completions;
        });
        // ASSERT_TRUE needs a function returning void, hence the count handed out through a
        // pointer. A timeout ends this helper, not the test that called it.
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
};

// White belongs to History alone; the sets after it take nine colours in turn. Set 8 stands at
// index 10, and (10 - 1) % 9 = 0 brings it back to the colour of Favorites.
TEST_F(ClipManagerModelTest, SetsAreListedHistoryFavoritesThenOldestFirstColouredInTurn)
{
    // Sets older than History and Favorites, and one named "history".
    addSet(QStringLiteral("Work"), 0);
    // The name differs from History only in case, and must be placed by its age like any other
    // set.
    addSet(QStringLiteral("history"), 1);
    for (int i = 2; i <= 9; ++i)
        addSet(QStringLiteral("Set %1").arg(i), i);
    const auto container = makeContainer();

    struct Expected {
        const char* name;
        QRgb colour;
    };
    const QList<Expected> expected{
        {"History", 0xFFFFFF}, {"Favorites", 0xFFADAD}, {"Work", 0xFFD6A5},  {"history", 0xFDFFB6},
        {"Set 2", 0xCAFFBF},   {"Set 3", 0x9BF6FF},     {"Set 4", 0xA0C4FF}, {"Set 5", 0xBDB2FF},
        {"Set 6", 0xFFC6FF},   {"Set 7", 0xFFFFFC},     {"Set 8", 0xFFADAD}, {"Set 9", 0xFFD6A5},
    };
    // Has to stop the test on a mismatch, because the loop below indexes the model by the expected
    // size.
    ASSERT_EQ(container->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(container->at(i).clipSetName, QString::fromUtf8(expected[i].name)) << i;
        // QColor::rgb() carries an alpha of 0xFF in its top byte; the mask drops it, as the
        // expected values have none.
        EXPECT_EQ(container->at(i).bgColor.rgb() & 0xFFFFFF, expected[i].colour)
            << expected[i].name;
    }
}

TEST_F(ClipManagerModelTest, WithoutHistoryFavoritesComesFirstAndAnEmptyStoreListsNothing)
{
    addSet(QStringLiteral("Work"), 0);
    QString error;
    // Deletes the row directly in the database before the model is built, so the model never sees
    // a History set.
    ASSERT_TRUE(stack->persistentContainer()->execute("DELETE FROM clipsets WHERE name = 'History'",
                                                      &error))
        << error.toStdString();
    const auto container = makeContainer();
    ASSERT_EQ(container->count(), 2);
    EXPECT_EQ(container->at(0).clipSetName, QStringLiteral("Favorites"));
    // Being first does not make a set white: Favorites keeps the first of the nine colours without
    // History.
    EXPECT_EQ(container->at(0).bgColor.rgb() & 0xFFFFFF, 0xFFADADu);

    ASSERT_TRUE(stack->persistentContainer()->execute("DELETE FROM clipsets", &error));
    // The model built above listed two sets; reading the emptied table again must clear them
    // rather than keep the old list.
    container->loadClipSets();
    EXPECT_EQ(container->count(), 0);
}

TEST_F(ClipManagerModelTest, PagesOfAHundredWithoutDuplicatesOrGapsWhenClipsLackData)
{
    // 260 clips, every 26th without data: 250 records to show.
    const QStringList expected = fillSet(QStringLiteral("History"), 260, 26);
    ASSERT_EQ(expected.size(), 250);
    const auto container = makeContainer();
    const ManagerClipSet& history = container->at(0);
    // History, the first set, is loaded on construction, with no call to ensureLoaded().
    ASSERT_TRUE(history.loaded);
    // A page counts records, not stored clips. The 100 newest stored clips, n = 259 to 160,
    // include four gaps (259, 233, 207, 181) and would give only 96 titles.
    EXPECT_EQ(titles(history), expected.mid(0, 100));
    // Ids number the records shown, so a clip left out for lack of data leaves no hole in them.
    EXPECT_EQ(ids(history), numbers(0, 100));

    int completions = 0;
    loadMore(*container, 0, &completions);
    EXPECT_EQ(titles(container->at(0)), expected.mid(0, 200));
    EXPECT_EQ(ids(container->at(0)), numbers(0, 200));
    // Pages count from 0: the first page is 0, and each one added raises the number by one.
    EXPECT_EQ(container->at(0).currentPage, 1);

    loadMore(*container, 0, &completions);
    // The last page is a short one, with the remaining 50 records.
    EXPECT_EQ(titles(container->at(0)), expected);
    EXPECT_EQ(ids(container->at(0)), numbers(0, 250));
    EXPECT_EQ(container->at(0).currentPage, 2);
    EXPECT_FALSE(container->at(0).hasMoreClips());

    // Nothing more: the completion runs at once and nothing changes.
    bool called = false;
    container->loadMoreClips(container->at(0), [&] {
        called = true;
        ++completions;
    });
    // Checked before any waiting, which shows that the callback ran inside the call.
    EXPECT_TRUE(called);
    EXPECT_EQ(container->at(0).clipList.size(), 250);
    EXPECT_EQ(container->at(0).currentPage, 2);
    // Gives a late or repeated callback the chance to run, so the total of three also proves that
    // none ran twice.
    settle();
    EXPECT_EQ(completions, 3);
}

// The boundary case: a full first page alone must not be taken as a sign that another one follows.
TEST_F(ClipManagerModelTest, ASetOfExactlyAHundredHasNoFurtherPage)
{
    fillSet(QStringLiteral("History"), 100);
    const auto container = makeContainer();
    EXPECT_EQ(container->at(0).clipList.size(), 100);
    EXPECT_FALSE(container->at(0).hasMoreClips());
    bool called = false;
    container->loadMoreClips(container->at(0), [&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(ClipManagerModelTest, APageFinishedAfterItsSetChangedIsDropped)
{
    fillSet(QStringLiteral("History"), 150);
    const auto container = makeContainer();
    int completions = 0;

    // Two requests before either is stored: the second would repeat the page.
    container->loadMoreClips(container->at(0), [&] { ++completions; });
    // The set is still at its first page here, so this asks for the same 50 clips again. Adding
    // both results would give 200 records instead of 150.
    container->loadMoreClips(container->at(0), [&] { ++completions; });
    settle();
    // A dropped page still runs its completion; a caller waiting for it would otherwise never go
    // on.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(container->at(0).clipList.size(), 150);
    const QStringList pageIds = ids(container->at(0));
    // A set keeps one of each id, so a repeated id would make it smaller than 150.
    EXPECT_EQ(QSet<QString>(pageIds.cbegin(), pageIds.cend()).size(), 150);

    // A reload between the request and its page: the rebuilt set keeps its
    // first page only.
    container->loadClipSets();
    container->loadMoreClips(container->at(0), [&] { ++completions; });
    // Rebuilds the sets while the page is under way. Were that page still added, the new set would
    // hold 150 records instead of 100.
    container->loadClipSets();
    settle();
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(container->at(0).clipList.size(), 100);

    // A set that is not listed: the completion runs at once.
    ManagerClipSet gone = container->at(0);
    // The copy differs from the listed set in its creation date alone, so the model's lookup has
    // to take that date into account.
    gone.createdDate = at(-500);
    bool called = false;
    container->loadMoreClips(gone, [&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(ClipManagerModelTest, ClipsFollowSortMenuHistoryStaysNewestFirst)
{
    addSet(QStringLiteral("Work"), 0);
    // Oldest first: banana, Apple, cherry, apple.
    const QStringList texts{QStringLiteral("banana"), QStringLiteral("Apple"),
                            QStringLiteral("cherry"), QStringLiteral("apple")};
    // Both sets get the same texts at the same times, so a difference in order can come only from
    // the rule for the set.
    for (int i = 0; i < texts.size(); ++i) {
        addText(QStringLiteral("Work"), texts[i], 10 + i);
        addText(QStringLiteral("History"), texts[i], 10 + i);
    }
    // banana was placed by hand last.
    QString error;
    // The update matches by text and so moves the banana in History too, yet History is still
    // expected newest first.
    ASSERT_TRUE(stack->persistentContainer()->execute(
        "UPDATE clips SET drag_sort_order = 1900000000000 WHERE clip_text = 'banana'", &error))
        << error.toStdString();

    struct Case {
        // No value means that the key is removed from the settings, which is a different case from
        // an unknown value such as "Anything".
        std::optional<QString> sortMenu;
        QStringList work;
    };
    const QStringList newest{QStringLiteral("apple"), QStringLiteral("cherry"),
                             QStringLiteral("Apple"), QStringLiteral("banana")};
    const QList<Case> cases{
        {std::nullopt, newest},
        {QStringLiteral("SortByDate"), newest},
        {QStringLiteral("Anything"), newest},
        // Case ignored; equal titles keep newest first.
        {QStringLiteral("SortAlphabetically"),
         {QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("banana"),
          QStringLiteral("cherry")}},
        {QStringLiteral("SortByPosition"),
         {QStringLiteral("banana"), QStringLiteral("apple"), QStringLiteral("cherry"),
          QStringLiteral("Apple")}},
    };
    for (const Case& c : cases) {
        if (c.sortMenu)
            settings->setString(DefaultsKey::SortMenu, *c.sortMenu);
        else
            settings->removeObject(DefaultsKey::SortMenu);
        const auto container = makeContainer();
        const int work = container->indexOfName(QStringLiteral("Work"));
        // Only the first set is loaded on construction; without this call Work would have no
        // records to compare.
        ASSERT_TRUE(container->ensureLoaded(work));
        const QString label = c.sortMenu.value_or(QStringLiteral("<missing>"));
        EXPECT_EQ(titles(container->at(work)), c.work) << label.toStdString();
        // Ids follow the order shown: whatever the sort, the top record is "0" and the last "3".
        EXPECT_EQ(ids(container->at(work)), numbers(0, 4)) << label.toStdString();
        EXPECT_EQ(titles(container->at(0)), newest) << label.toStdString();
    }
}

TEST_F(ClipManagerModelTest, OnlyTheNewPageIsSortedWhenOneIsAdded)
{
    addSet(QStringLiteral("Work"), 0);
    // 150 clips whose titles run against their age: "t149" oldest ... "t000"
    // newest, so an alphabetical sort reverses each page.
    for (int n = 0; n < 150; ++n)
        addText(QStringLiteral("Work"), QStringLiteral("t%1").arg(149 - n, 3, 10, QLatin1Char('0')),
                n);
    // The numbers in the titles are padded to three digits so that text order equals number order;
    // unpadded, "t10" would sort before "t2".
    settings->setString(DefaultsKey::SortMenu, QStringLiteral("SortAlphabetically"));
    const auto container = makeContainer();
    const int work = container->indexOfName(QStringLiteral("Work"));
    container->ensureLoaded(work);
    // Copied before the second page arrives, to compare with afterwards. It holds the 100 newest
    // clips, t000 to t099.
    const QStringList firstPage = titles(container->at(work));
    loadMore(*container, work);
    const QStringList all = titles(container->at(work));
    ASSERT_EQ(all.size(), 150);
    // The second page, t100 to t149, must go in behind the first without moving any record already
    // shown.
    EXPECT_EQ(all.mid(0, 100), firstPage);
    QStringList secondPage = all.mid(100);
    QStringList sorted = secondPage;
    sorted.sort();
    EXPECT_EQ(secondPage, sorted);
    EXPECT_EQ(ids(container->at(work)), numbers(0, 150));
}

TEST_F(ClipManagerModelTest, AnArchiveThatDoesNotDecodeIsPassedOverWithOneLine)
{
    addText(QStringLiteral("History"), QStringLiteral("good one"), 1);
    addRawArchive(QStringLiteral("History"), QByteArray("this is no keyed archive"), 2);
    addText(QStringLiteral("History"), QStringLiteral("good two"), 3);
    const auto container = makeContainer();
    EXPECT_EQ(titles(container->at(0)),
              QStringList({QStringLiteral("good two"), QStringLiteral("good one")}));
    // Counts the matching console lines, since the printed output may hold others. The unreadable
    // clip lies between two good ones, which must both still be listed.
    int lines = 0;
    for (const QString& line : printed())
        lines += line.contains(QLatin1String("left out of the clip manager")) ? 1 : 0;
    EXPECT_EQ(lines, 1) << printed().join('\n').toStdString();
}

TEST_F(ClipManagerModelTest, ConcealedClipsShowTheirContentWhileShowPasswordClipIsOn)
{
    ClipDictionary concealed = textDictionary(QStringLiteral("hunter2"));
    // The type's presence marks the clip as concealed; its data is empty and plays no part.
    concealed.insert(QString(ClipboardType::Concealed), QByteArray());
    addClip(QStringLiteral("History"), concealed, 1);
    for (bool show : {false, true}) {
        settings->setBool(DefaultsKey::ShowPasswordClip, show);
        const auto container = makeContainer();
        const ManagerClip& clip = container->at(0).clipList.first();
        const QString expected =
            show ? QStringLiteral("hunter2") : QStringLiteral("** Concealed type **");
        EXPECT_EQ(clip.clipTitle, expected) << show;
        // The attributed text is checked besides the title, because the password has to be masked
        // in both.
        EXPECT_EQ(clip.clipAttr->string(), expected) << show;
    }
}

TEST_F(ClipManagerModelTest, SetsAreLoadedWhenFirstShown)
{
    addSet(QStringLiteral("Work"), 0);
    fillSet(QStringLiteral("Work"), 130);
    const auto container = makeContainer();
    const int work = container->indexOfName(QStringLiteral("Work"));
    EXPECT_FALSE(container->at(work).loaded);
    EXPECT_TRUE(container->at(work).clipList.isEmpty());
    // Its count is every clip it holds, before and after its first page.
    EXPECT_EQ(container->at(work).shownClipCount(), 130);
    EXPECT_TRUE(container->at(work).hasMoreClips());
    ASSERT_TRUE(container->ensureLoaded(work));
    EXPECT_EQ(container->at(work).clipList.size(), 100);
    // allClips holds every stored clip of the set, while clipList holds only the records of the
    // pages loaded so far.
    EXPECT_EQ(container->at(work).allClips.size(), 130);
    EXPECT_EQ(container->at(work).shownClipCount(), 130);
}

TEST_F(ClipManagerModelTest, AChangeOfTheClipLimitRebuildsTheListAndRefreshesTheWindows)
{
    fillSet(QStringLiteral("History"), 3);
    const auto container = makeContainer();
    // A rebuilt set gets a new id even when its clips are the same, so a changed id shows that the
    // list was really built again.
    const QUuid before = container->at(0).id;
    int reloads = 0;
    QObject observer;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::clipManagerReload, &observer,
                     [&] { ++reloads; });
    // Both effects are checked right after the signal, without waiting: the model rebuilds and
    // asks for the reload while the signal is being delivered.
    Q_EMIT guiUpdates.clipLimitChanged();
    EXPECT_NE(container->at(0).id, before);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ClipManagerModelTest, ThumbnailsArriveAfterTheRecords)
{
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = pngData(image);
    addClip(QStringLiteral("History"), ClipDictionary{{QString(ClipboardType::PNG), png}}, 1,
            QStringLiteral("Image"));
    const auto container = makeContainer();
    const ManagerClip& clip = container->at(0).clipList.first();
    // The picture's size is known as soon as the record exists; only the thumbnail comes later.
    EXPECT_EQ(clip.imgWidth, 80);
    EXPECT_EQ(clip.imgHeight, 40);
    // Asks the model for the record anew on each try, so the check sees the list as it is at that
    // moment.
    ASSERT_TRUE(waitFor([&] { return !container->at(0).clipList.first().thumbImage.isNull(); }));
    // The thumbnail is square although the picture is 80 by 40.
    EXPECT_EQ(container->at(0).clipList.first().thumbImage.size(), QSize(36, 36));
}

// A text stored over a megabyte is listed by the start of its stored text,
// its data left in the store: each record of it decoded the whole text and
// kept it with the data (400 MB for 100 MB of text, read on the GUI thread
// when the window opened). The data is read when an action needs it.
TEST_F(ClipManagerModelTest, ATextOverAMegabyteIsListedByItsStoredStartWithoutItsData)
{
    const QString text = QStringLiteral("The start ") + QString(3 * 1000 * 1000, QLatin1Char('x'));
    const ClipDictionary data{{QString(ClipboardType::String), text.toUtf8()}};
    addText(QStringLiteral("History"), QStringLiteral("small"), 1);
    const Clip large = addCapturedCopy(QStringLiteral("History"), data, 2);
    const auto container = makeContainer();
    const ManagerClipSet& history = container->at(0);
    ASSERT_EQ(history.clipList.size(), 2);
    const ManagerClip& record = history.clipList.first();
    EXPECT_EQ(record.storeId, large.id());
    // The title is cut at 2001 characters: the ten of "The start " and 1991 of the filler.
    EXPECT_EQ(record.clipTitle, text.left(2001));
    EXPECT_FALSE(record.clipDict);
    EXPECT_FALSE(record.clipAttr);
    EXPECT_EQ(record.clipSize, large.archiveSize());
    // Its row shows its text, not a picture.
    EXPECT_FALSE(record.showsPicture());
    // Has to come before the call to dictionary() below, which is what fetches the data.
    EXPECT_FALSE(history.allClips.first().holdsDataInMemory());
    EXPECT_EQ(record.dictionary(), data);
    // A small text is listed as before.
    EXPECT_TRUE(history.clipList.at(1).clipDict);
    EXPECT_EQ(history.clipList.at(1).clipAttr->string(), QStringLiteral("small"));
}

} // namespace
