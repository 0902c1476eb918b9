/*
 * Keeps a cache of finished menu rows, keyed by clip id and checked against a stamp of the clip.
 * prefetch() copies what it needs from the cache, reads the store on a worker, and hands the new
 * rows back to the main thread, where the cache is changed. A generation counter shared with the
 * worker ends a read that a newer prefetch() or the destructor has overtaken. Rows a menu reads
 * itself enter through remember() and leave through forgetRowsNotReadAhead().
 */
#include "menus/popup/PopupClipRowPrefetcher.h"

#include "app/tray/ClipNumbering.h"
#include "platform/core/Dispatch.h"
#include "store/model/ClipOrdering.h"
#include "store/persistence/ClipStoreReader.h"

#include <QPointer>

#include <algorithm>

#include <vector>

// The counter is held by a shared pointer because a worker keeps its own reference and may test it
// after this object is gone.
PopupClipRowPrefetcher::PopupClipRowPrefetcher(
    std::function<std::unique_ptr<ClipStoreReader>()> openReader, QObject* parent)
    : QObject(parent), m_openReader(std::move(openReader)),
      m_generation(std::make_shared<std::atomic<quint64>>(0))
{}

PopupClipRowPrefetcher::~PopupClipRowPrefetcher()
{
    // A worker still reading stops at its next clip.
    ++*m_generation;
}

PopupClipRowPrefetcher::Content PopupClipRowPrefetcher::readComplete(const Clip& clip,
                                                                     bool showPasswordClip)
{
    // A clip listed by its thumbnail returns before its data dictionary is touched.
    if (clip.listedByThumbnail()) {
        auto content =
            std::make_shared<PopupClipRowContent>(PopupClipRowContent::readThumbnail(clip));
        content->decodePicture();
        return content;
    }
    // Kept for its size, which dropLargeDictionary() compares with the limit below.
    const QByteArray archive = clip.dataDictionary();
    auto content = std::make_shared<PopupClipRowContent>(
        PopupClipRowContent::read(clip, clip.clipDictionary(), showPasswordClip));
    if (content->row == PopupClipRowContent::Row::Picture)
        content->decodePicture();
    content->dropLargeDictionary(archive.size(), kMaxKeptArchive);
    return content;
}

// The stamp is made from the setting as well as the clip. An outdated entry is only passed over
// here; the next remember() for the same id replaces it.
PopupClipRowPrefetcher::Content PopupClipRowPrefetcher::content(const Clip& clip,
                                                                bool showPasswordClip) const
{
    const auto it = m_contents.constFind(clip.id());
    if (it == m_contents.cend() || !(it->stamp == ClipStamp::of(clip, showPasswordClip)))
        return nullptr;
    return it->content;
}

void PopupClipRowPrefetcher::remember(const Clip& clip, bool showPasswordClip,
                                      const Content& content)
{
    if (!clip.isStored() || !content)
        return;
    // Content is handed out as const, so whoever gets it from the cache could no longer call
    // decodePicture().
    if (content->row == PopupClipRowContent::Row::Picture && !content->pictureDecoded)
        return;
    m_contents.insert(clip.id(), {ClipStamp::of(clip, showPasswordClip), content});
}

// Goes by the ids of the last finished prefetch(); before the first one has finished, this empties
// the cache.
void PopupClipRowPrefetcher::forgetRowsNotReadAhead()
{
    for (auto it = m_contents.begin(); it != m_contents.end();) {
        if (m_readAhead.contains(it.key()))
            ++it;
        else
            it = m_contents.erase(it);
    }
    m_contents.squeeze();
}

void PopupClipRowPrefetcher::prefetch(int rowsPerSet, bool showPasswordClip)
{
    if (!m_openReader || rowsPerSet <= 0)
        return;
    rowsPerSet = std::min(rowsPerSet, kReadAheadRowsPerSet);
    // Raising the counter makes a running worker's current() false. That worker never clears
    // m_busy, so the flag stays set until the newest read is delivered.
    const quint64 generation = ++*m_generation;
    m_busy = true;
    // What is read already is not read again while its clip is unchanged.
    struct Known {
        ClipStamp stamp;
        qint64 cost = 0;
    };
    // Only stamps and costs go to the worker, not the rows themselves.
    QHash<qint64, Known> known;
    for (auto it = m_contents.cbegin(); it != m_contents.cend(); ++it)
        known.insert(it.key(), {it->stamp, it->content->memoryCost()});
    // The worker's own code uses just the copies below; self is carried along and followed only
    // back on the main thread.
    QPointer<PopupClipRowPrefetcher> self(this);
    auto generations = m_generation;
    auto openReader = m_openReader;
    Dispatch::global([self, generations, generation, openReader, rowsPerSet, showPasswordClip,
                      known] {
        auto current = [&] { return generations->load() == generation; };
        std::unique_ptr<ClipStoreReader> reader = openReader();
        // Every clip the menu may show, and the content of those not known.
        QHash<qint64, ClipStamp> wanted;
        std::vector<std::pair<Clip, Content>> read;
        // Rows already known are counted too, so the limit covers everything that will be held.
        qint64 spent = 0;
        if (reader) {
            std::vector<ClipSet> sets = reader->fetchAllClipSets();
            sortClipSetsFixedFirst(sets);
            for (const ClipSet& set : sets) {
                if (spent >= kReadAheadBytes || wanted.size() >= kReadAheadRows)
                    break;
                int rows = 0;
                reader->forEachClip(set.id(), ClipOrder::newestFirst, [&](const Clip& clip) {
                    // Tested before a clip is taken, so the total can pass the limit by one row:
                    // at 47 MB a row of 3 MB is still read, and the next clip ends the loop.
                    if (!current() || spent >= kReadAheadBytes || wanted.size() >= kReadAheadRows)
                        return false;
                    // A clip that is not listable is passed over without using up one of the set's
                    // rows.
                    if (!isListableClip(clip))
                        return true;
                    const ClipStamp stamp = ClipStamp::of(clip, showPasswordClip);
                    wanted.insert(clip.id(), stamp);
                    const auto was = known.constFind(clip.id());
                    if (was != known.cend() && was->stamp == stamp) {
                        spent += was->cost;
                    } else {
                        // The copy is made before the clip's data is read into it.
                        const Clip copy = clip;
                        read.emplace_back(copy, readComplete(clip, showPasswordClip));
                        spent += read.back().second->memoryCost();
                    }
                    // Returning false ends the set: with rowsPerSet at 200, the 200th listed clip
                    // is the last.
                    return ++rows < rowsPerSet;
                });
            }
        }
        if (!current())
            return;
        // Also runs when no reader could be opened, so that m_busy is cleared.
        Dispatch::mainAsync(
            [self, generations, generation, wanted, read = std::move(read), showPasswordClip] {
                // Tested again because a newer prefetch() may have started while this call was
                // waiting in the queue.
                if (!self || generations->load() != generation)
                    return;
                // Clips no menu shows any more, or beyond what is read
                // ahead, are forgotten.
                self->m_readAhead.clear();
                for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
                    self->m_readAhead.insert(it.key());
                // Must follow the refilling of m_readAhead, or the rows known and still wanted
                // would be dropped by the old list.
                self->forgetRowsNotReadAhead();
                for (const auto& [clip, content] : read)
                    self->remember(clip, showPasswordClip, content);
                // Cleared before the signal, so a slot that asks isBusy() sees the read as
                // finished.
                self->m_busy = false;
                Q_EMIT self->prefetched();
            });
    });
}
