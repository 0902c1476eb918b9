/*
 * Fills a store with clips, has a ClipRowPrefetcher read some of them ahead, and checks what it
 * then has ready for the rows of a menu. A request lists clip and clip set ids; once the
 * prefetched signal has come, content() and clipsOf() answer from what was read, or with nothing
 * where a row was left out. Further tests build tray rows from such content, or let the rows start
 * with provisional content that a worker completes. The last one deletes a clip from the keyboard
 * in a menu.
 */
#include "GuiStallMeter.h"
#include "StoreTestFixture.h"
#include "Tools.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/records/ClipThumbnails.h"
#include "menus/rows/ClipRowPrefetcher.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"
#include "menus/tray/TrayClipMenuRows.h"
#include "store/persistence/ClipStoreReader.h"

#include <QMenu>
#include <QTest>
#include <QThreadPool>

namespace {

// The prefetcher is given a way to open a reader of its own, not the store object, so it sees what
// has been written to the store.
class RowPrefetch : public StoreTestFixture {
protected:
    StoreGuiUpdates guiUpdates{storeEvents};
    std::unique_ptr<ClipRowPrefetcher> prefetcher;

    void SetUp() override
    {
        StoreTestFixture::SetUp();
        prefetcher = std::make_unique<ClipRowPrefetcher>([this] { return stack->openReader(); });
    }
    void TearDown() override
    {
        // Goes before the base's TearDown(), because its reader callback reaches into the stack.
        prefetcher.reset();
        StoreTestFixture::TearDown();
    }
    void runAndWait(const ClipRowPrefetcher::Request& request)
    {
        bool done = false;
        QObject::connect(prefetcher.get(), &ClipRowPrefetcher::prefetched, [&] { done = true; });
        prefetcher->prefetch(request);
        ASSERT_TRUE(waitFor([&] { return done; }, 10000));
    }
};

TEST_F(RowPrefetch, ReadsTheLaterRowsAndEveryClipSetsNewestClips)
{
    for (int i = 0; i < 5; ++i)
        store->addClip(textCopy(QStringLiteral("history %1").arg(i)));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    for (int i = 0; i < 60; ++i)
        store->addClip(textCopy(QStringLiteral("work %1").arg(i), QStringLiteral("Work")));
    const std::vector<Clip> history = clipsOf(QStringLiteral("History"));
    ClipRowPrefetcher::Request request;
    for (const Clip& clip : history)
        request.historyClipIds << clip.id();
    request.clipSetIds << setNamed(QStringLiteral("Work")).id();
    runAndWait(request);

    for (const Clip& clip : history) {
        // The second argument is the value of "ShowPasswordClip" the row was read for. It has to
        // match the one of the read, or there is no content.
        const ClipRowPrefetcher::Content content = prefetcher->content(clip, false);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->rowText, clip.clipText);
        EXPECT_TRUE(content->hasDictionary);
    }
    const std::optional<std::vector<Clip>> work =
        prefetcher->clipsOf(setNamed(QStringLiteral("Work")).id());
    ASSERT_TRUE(work);
    // The set has 60 clips and the read stops at kClipsPerSet of them. They are the newest ones,
    // so the front is "work 59", the last added.
    ASSERT_EQ(int(work->size()), ClipRowPrefetcher::kClipsPerSet);
    EXPECT_EQ(work->front().clipText, QStringLiteral("work 59"));
    EXPECT_TRUE(prefetcher->content(work->front(), false));
}

// Hundreds of clip sets: the newest clips of the first sets are read ahead,
// a fixed number in all; the other sets' rows are read when their submenus
// open.
TEST_F(RowPrefetch, TheSetsReadAheadAreAFixedNumberOfClipsHoweverManySetsThereAre)
{
    // Four sets more than the fixed number of clips has room for. As each set is filled with
    // exactly kClipsPerSet clips, the first ones in the request use up that number and the last
    // gets nothing.
    const int sets = ClipRowPrefetcher::kClipSetClips / ClipRowPrefetcher::kClipsPerSet + 4;
    ClipRowPrefetcher::Request request;
    for (int s = 0; s < sets; ++s) {
        const QString name = QStringLiteral("Set %1").arg(s);
        ASSERT_TRUE(store->addClipSet(name));
        for (int i = 0; i < ClipRowPrefetcher::kClipsPerSet; ++i)
            store->addNewClip(name, textDictionary(QStringLiteral("%1 %2").arg(name).arg(i)),
                              QStringLiteral("%1 %2").arg(name).arg(i));
        request.clipSetIds << setNamed(name).id();
    }
    runAndWait(request);
    EXPECT_EQ(prefetcher->cachedRows(), ClipRowPrefetcher::kClipSetClips);
    ASSERT_TRUE(prefetcher->clipsOf(request.clipSetIds.first()));
    EXPECT_EQ(int(prefetcher->clipsOf(request.clipSetIds.first())->size()),
              ClipRowPrefetcher::kClipsPerSet);
    // A set that was not read gives no value at all, which differs from an empty list: the caller
    // can tell "not read" from "has no clips".
    EXPECT_FALSE(prefetcher->clipsOf(request.clipSetIds.last()));
}

TEST_F(RowPrefetch, OneReadHoldsNoMoreThanItsBoundAndWhatIsLetGoIsGone)
{
    // Long texts, more of them than one read holds.
    const qint64 textBytes = 100 * 1024;
    // As many texts as fill the bound, and six more. The letters take one byte each in UTF-8, so a
    // text is 100 KiB plus the digits of its number.
    const int texts = int(ClipRowPrefetcher::kReadAheadBytes / textBytes) + 6;
    // The letters repeat after 26 texts, and the number at the end keeps the texts different from
    // each other.
    for (int i = 0; i < texts; ++i)
        store->addClip(textCopy(QString(textBytes, QChar(u'a' + i % 26)) + QString::number(i)));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    store->addClip(textCopy(QStringLiteral("work"), QStringLiteral("Work")));
    const std::vector<Clip> history = clipsOf(QStringLiteral("History"));
    ClipRowPrefetcher::Request request;
    for (const Clip& clip : history)
        request.historyClipIds << clip.id();
    request.clipSetIds << setNamed(QStringLiteral("Work")).id();
    runAndWait(request);
    // The main menu's rows come first; what is beyond the bound is left for
    // when its rows are made, and so is the set's.
    EXPECT_TRUE(prefetcher->content(history.front(), false));
    // The request follows the history from newest to oldest, so the oldest clip is the one that
    // falls beyond the bound.
    EXPECT_FALSE(prefetcher->content(history.back(), false));
    EXPECT_LT(prefetcher->cachedRows(), texts);
    EXPECT_FALSE(prefetcher->clipsOf(setNamed(QStringLiteral("Work")).id()));

    // Names the rows to keep, not those to drop. The front row was cached a moment ago and has to
    // be gone afterwards, though its clip is still in the store.
    prefetcher->retainOnly({history.at(1).id()});
    EXPECT_EQ(prefetcher->cachedRows(), 1);
    EXPECT_TRUE(prefetcher->content(history.at(1), false));
    EXPECT_FALSE(prefetcher->content(history.front(), false));
}

TEST_F(RowPrefetch, UnchangedClipsAreNotReadAgainAndChangedOnesAre)
{
    store->addClip(textCopy(QStringLiteral("before")));
    Clip clip = clipsOf(QStringLiteral("History")).front();
    ClipRowPrefetcher::Request request;
    request.historyClipIds << clip.id();
    runAndWait(request);
    const ClipRowPrefetcher::Content first = prefetcher->content(clip, false);
    ASSERT_TRUE(first);
    runAndWait(request);
    EXPECT_EQ(prefetcher->content(clip, false), first);
    // Another value of "ShowPasswordClip" is another row.
    EXPECT_FALSE(prefetcher->content(clip, true));

    store->updateClipContent(clip.id(), textDictionary(QStringLiteral("after")),
                             QStringLiteral("after"));
    // The clip is fetched again because content() takes the clip itself and not just its id: the
    // changed clip must not be answered with the row read for its old text, even though the id is
    // the same. The next read then brings the new text.
    clip = clipsOf(QStringLiteral("History")).front();
    EXPECT_FALSE(prefetcher->content(clip, false));
    runAndWait(request);
    ASSERT_TRUE(prefetcher->content(clip, false));
    EXPECT_EQ(prefetcher->content(clip, false)->rowText, QStringLiteral("after"));
}

TEST_F(RowPrefetch, LargeDataIsReadAgainWhenItsRowIsClicked)
{
    // 300 KiB is more than the prefetcher keeps of a clip's data, so the row content stays and the
    // dictionary is let go.
    ClipData big = textCopy(QString(300 * 1024, QLatin1Char('b')));
    store->addClip(big);
    const Clip clip = clipsOf(QStringLiteral("History")).front();
    ClipRowPrefetcher::Request request;
    request.historyClipIds << clip.id();
    runAndWait(request);
    const ClipRowPrefetcher::Content content = prefetcher->content(clip, false);
    ASSERT_TRUE(content);
    // The flag tells data that was let go from a clip that has none, as the dictionary is empty in
    // both cases.
    EXPECT_TRUE(content->dictionaryDropped);
    EXPECT_TRUE(content->dictionary.isEmpty());

    ClipMenuServices services{*settings, guiUpdates, desktopApps, *alert};
    // The row needs the store here, since the content it is given has no data left to paste.
    services.clips = store.get();
    services.store = store.get();
    QMenu menu;
    TrayClipRow row(clip, 0, QColor(Qt::transparent), content, services, &menu);
    // The content passed in has an empty dictionary, so equality means that the row fetched the
    // data again.
    EXPECT_EQ(row.clipDictionary(), clip.clipDictionary());
}

// A clip of megabytes of text gets its row at once, from what the store lists
// of it, without its data being read; a worker reads the rest, and the row
// then shows the text's end as well. The row keeps neither the whole text nor
// the data, and the clip it was made from holds no data either.
TEST_F(RowPrefetch, ARowOfMegabytesOfTextIsReadOnAWorkerAndKeepsNoWholeText)
{
    // Set before the copy is prepared, because preparing is the step that makes the thumbnail.
    store->setThumbnailMaker(&ClipThumbnails::make);
    const QString text = QStringLiteral("  The start ") +
                         QString(3 * 1000 * 1000, QLatin1Char('x')) + QStringLiteral(" the end.\n");
    // As a capture stores it: prepared, the thumbnail (none) made with it.
    ClipData copy = textCopy(text);
    // The clip's own text is cut to its first 2001 characters, while its dictionary keeps the
    // whole. The row can show a start from the short one without touching the megabytes.
    copy.clipText = text.left(2001);
    store->addPreparedClip(copy, store->copySource(), store->copyPreparer()(copy));
    const Clip clip = clipsOf(QStringLiteral("History")).front();
    // This is the condition for the provisional row below; a clip for which it is false would not
    // take the path under test.
    ASSERT_TRUE(TrayClipRowContent::readsLater(clip));

    ClipMenuServices services{*settings, guiUpdates, desktopApps, *alert};
    services.clips = store.get();
    services.store = store.get();
    services.openReader = [this] { return stack->openReader(); };
    TrayClipMenuRows rows(services);
    QMenu menu;
    auto* row = qobject_cast<TrayClipRow*>(rows.makeRow(clip, 0, QColor(Qt::transparent), &menu));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->content()->provisional);
    // The two leading spaces are dropped. "The start " has 10 characters and 91 more follow, so
    // 101 characters stand before the dots. The end is missing, as it has not been read yet.
    EXPECT_EQ(row->clipTitle,
              QStringLiteral("The start ") + QString(91, QLatin1Char('x')) + QStringLiteral("..."));
    // Both the clip passed in and the row's own copy are checked, since loading the data into
    // either would keep megabytes in memory for as long as the menu lives.
    EXPECT_FALSE(clip.holdsDataInMemory());
    EXPECT_FALSE(row->clip->holdsDataInMemory());

    // The same 101 characters and dots, now followed by the last 51: 42 letters and the 9 of " the
    // end." The line break at the very end is trimmed like the spaces at the start.
    const QString shown = QStringLiteral("The start ") + QString(91, QLatin1Char('x')) +
                          QStringLiteral("...") + QString(42, QLatin1Char('x')) +
                          QStringLiteral(" the end.");
    ASSERT_TRUE(waitFor([&] { return row->clipTitle == shown; }, 20000))
        << qPrintable(row->clipTitle);
    EXPECT_FALSE(row->content()->provisional);
    // Says that the empty text and value below were let go after the title was made. Without it
    // they would look like those of an empty clip.
    EXPECT_TRUE(row->content()->textDropped);
    EXPECT_TRUE(row->content()->displayText.isEmpty());
    EXPECT_TRUE(row->content()->value.isEmpty());
    EXPECT_TRUE(row->content()->dictionary.isEmpty());
    EXPECT_FALSE(row->clip->holdsDataInMemory());
    // What was read serves the next row of the clip; the whole text is read
    // again where it is wanted.
    auto* next = qobject_cast<TrayClipRow*>(rows.makeRow(clip, 0, QColor(Qt::transparent), &menu));
    ASSERT_TRUE(next);
    // Compared at once, without waiting for a worker: the second row starts with the finished
    // title, not with the provisional one.
    EXPECT_EQ(next->clipTitle, shown);
    // The whole text comes back untrimmed, with the leading spaces and the line break that the
    // title leaves out.
    EXPECT_EQ(next->fullText(), text);
}

// Ctrl+click and Shift+click on the row of a text of megabytes want its
// whole text: it is read and decoded on a worker, and the GUI thread goes on
// meanwhile. It decoded the text there, twice, before.
TEST_F(RowPrefetch, TheClicksThatWantTheWholeTextOfMegabytesReadItOnAWorker)
{
    store->setThumbnailMaker(&ClipThumbnails::make);
    const QString text = QStringLiteral("The start ") +
                         QString(30 * 1000 * 1000, QLatin1Char('x')) + QStringLiteral(" the end.");
    // Encoded before the clock starts, so that the time taken below is that of decoding alone.
    const QByteArray utf8 = text.toUtf8();
    ClipData copy = textCopy(text);
    copy.clipText = text.left(2001);
    store->addPreparedClip(copy, store->copySource(), store->copyPreparer()(copy));
    const Clip clip = clipsOf(QStringLiteral("History")).front();
    // The processor time the GUI thread takes to decode the text once.
    const qint64 onceStart = GuiStallMeter::threadCpuNs();
    ASSERT_EQ(QString::fromUtf8(utf8).size(), text.size());
    // Nanoseconds to milliseconds. This measures the machine the test runs on and sets the limit
    // for the clicks below, so a slow machine gets a higher one.
    const double onceMs = double(GuiStallMeter::threadCpuNs() - onceStart) / 1e6;

    ClipMenuServices services{*settings, guiUpdates, desktopApps, *alert};
    services.clips = store.get();
    services.store = store.get();
    services.openReader = [this] { return stack->openReader(); };
    QString pasted;
    // Takes the place of the paste and keeps the text it is given. An empty string means that the
    // worker has not delivered yet.
    services.hooks.pastePlainText = [&pasted](const QString& whole) { pasted = whole; };
    TrayClipMenuRows rows(services);
    QMenu menu;
    auto* row = qobject_cast<TrayClipRow*>(rows.makeRow(clip, 0, QColor(Qt::transparent), &menu));
    ASSERT_TRUE(row);
    // The row's own background read has to be over before the meter starts, or its share of the
    // GUI thread would be counted as the click's.
    ASSERT_TRUE(waitFor([&] { return !row->content()->provisional; }, 20000));

    GuiStallMeter meter;
    meter.start();
    row->view()->handleClick(Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !pasted.isEmpty(); }, 60000));
    meter.stop();
    EXPECT_EQ(pasted, text);
    // Half of one decoding, but at least 40 ms, so that small delays do not count on a fast
    // machine. If decoding takes 200 ms, the limit is 100 ms and decoding even once on the GUI
    // thread goes over it; if it takes 60 ms, the limit is 40 ms.
    EXPECT_LT(meter.longestBusyMs(), std::max(onceMs / 2, 40.0))
        << "decoding the text once took the GUI thread " << onceMs << " ms";

    // Not a link: nothing opens.
    auto* again = qobject_cast<TrayClipRow*>(rows.makeRow(clip, 0, QColor(Qt::transparent), &menu));
    ASSERT_TRUE(again);
    // Forgets earlier requests, so that the check below is about the Shift+click alone.
    desktopApps.clearRequests();
    meter.start();
    again->view()->handleClick(Qt::LeftButton, Qt::ShiftModifier);
    // There is no result to wait for when nothing opens. The pool's tasks are let finish first,
    // and qWait() then runs the event loop so that what they posted to the GUI thread is handled,
    // still within the measured time.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(100);
    meter.stop();
    EXPECT_TRUE(desktopApps.requests().isEmpty());
    EXPECT_LT(meter.longestBusyMs(), std::max(onceMs / 2, 40.0))
        << "decoding the text once took the GUI thread " << onceMs << " ms";
}

} // namespace

#include "menus/tray/TrayClipMenu.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The key goes to the menu and not to a row, so the highlighted action is what decides which clip
// is deleted.
TEST_F(RowPrefetch, SuperBackspaceDeletesTheClipOfTheHighlightedRow)
{
    store->addClip(textCopy(QStringLiteral("keep")));
    store->addClip(textCopy(QStringLiteral("remove")));
    ClipMenuServices services{*settings, guiUpdates, desktopApps, *alert};
    services.clips = store.get();
    services.store = store.get();
    TrayClipMenu menu(services);
    int tag = 0;
    TrayClipRow* removed = nullptr;
    // The list is newest first, so "remove" becomes row 0 and "keep" row 1. The row is remembered
    // by its text and does not depend on that order.
    for (const Clip& clip : clipsOf(QStringLiteral("History"))) {
        auto* row = new TrayClipRow(clip, tag++, services, &menu);
        menu.addAction(row);
        if (clip.clipText == QLatin1String("remove"))
            removed = row;
    }
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 2000));
    menu.setActiveAction(removed);
    // Qt reports the Super key as the Meta modifier on Linux.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Backspace, Qt::MetaModifier);
    QApplication::sendEvent(&menu, &key);
    // Checked right after sendEvent(), with no waiting: the clip is deleted and the menu closed
    // before the key event returns. The clip that was not highlighted stays.
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("keep")});
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
