/*
 * Workers read rows through store connections of their own and post them to the GUI thread, where
 * they are kept by clip id and handed out only while the clip's stamp still matches. prefetch(),
 * clear() and the destructor raise m_generation, and a prefetch worker that finds another number
 * than its own gives up. readLargeRow() stands outside this: its reads are tracked in
 * m_largeRowReads, and neither clear() nor a new prefetch() cancels them.
 */
#include "menus/rows/ClipRowPrefetcher.h"

#include "platform/core/Dispatch.h"
#include "store/persistence/ClipStoreReader.h"

#include <QPointer>

namespace {

// One clip's row read on the worker.
struct ReadRow {
    Clip clip;
    std::shared_ptr<TrayClipRowContent> content;
};

std::shared_ptr<TrayClipRowContent> readRow(const Clip& clip, bool showPasswordClip)
{
    // A picture's data stays in the store: its thumbnail is the row.
    if (clip.listedByThumbnail())
        return std::make_shared<TrayClipRowContent>(TrayClipRowContent::readThumbnail(clip, true));
    const QByteArray archive = clip.dataDictionary();
    const ClipDictionary dictionary = clip.clipDictionary();
    auto content = std::make_shared<TrayClipRowContent>(TrayClipRowContent::read(
        clip, dictionary, !archive.isNull() && !dictionary.isEmpty(), 1, showPasswordClip, true));
    // Large data is not kept: the row reads it again when it is clicked.
    if (archive.size() > ClipRowPrefetcher::kMaxKeptArchive) {
        // An archive of exactly 262,144 bytes is still kept; one byte more and its large data
        // goes.
        content->dropLargeData();
        content->encodedPicture.clear();
    }
    return content;
}

} // namespace

ClipRowPrefetcher::ClipRowPrefetcher(std::function<std::unique_ptr<ClipStoreReader>()> openReader,
                                     QObject* parent)
    : QObject(parent), m_openReader(std::move(openReader)),
      m_generation(std::make_shared<std::atomic<quint64>>(0))
{}

ClipRowPrefetcher::~ClipRowPrefetcher()
{
    // A worker still reading stops at its next clip.
    ++*m_generation;
}

ClipRowPrefetcher::Content ClipRowPrefetcher::content(const Clip& clip, bool showPasswordClip) const
{
    const auto it = m_contents.constFind(clip.id());
    // The stamp covers the password setting too, so changing that setting misses. A stale entry
    // stays in place until remember() replaces it or retainOnly() or clear() drops it.
    if (it == m_contents.cend() || !(it->stamp == Stamp::of(clip, showPasswordClip)))
        return nullptr;
    return it->content;
}

void ClipRowPrefetcher::remember(const Clip& clip, bool showPasswordClip, const Content& content)
{
    if (clip.isStored() && content)
        m_contents.insert(clip.id(), {Stamp::of(clip, showPasswordClip), content});
}

std::optional<std::vector<Clip>> ClipRowPrefetcher::clipsOf(qint64 clipSetId) const
{
    const auto it = m_clipSets.constFind(clipSetId);
    // None means the set was not read; a set that was read and has no clips gives an empty list.
    if (it == m_clipSets.cend())
        return std::nullopt;
    return *it;
}

void ClipRowPrefetcher::clear()
{
    // The abandoned worker's result will be ignored, so it can't reset m_busy; that is done here,
    // and prefetched() is not emitted for it.
    ++*m_generation;
    m_contents.clear();
    m_clipSets.clear();
    m_busy = false;
}

void ClipRowPrefetcher::retainOnly(const QSet<qint64>& clipIds)
{
    QSet<qint64> kept = clipIds;
    for (const std::vector<Clip>& clips : std::as_const(m_clipSets))
        for (const Clip& clip : clips)
            kept.insert(clip.id());
    // erase() already returns the next entry, so the iterator is advanced only past entries that
    // are kept.
    for (auto it = m_contents.begin(); it != m_contents.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = m_contents.erase(it);
    }
    m_contents.squeeze();
}

void ClipRowPrefetcher::readLargeRow(const Clip& clip, bool showPasswordClip, RowRead read)
{
    // The callback is not called in this case, nor when the clip turns out to be changed or gone.
    if (!m_openReader || !clip.isStored())
        return;
    // The rows made while it is read (the menus are made again at every
    // change) wait for the same read.
    std::vector<RowRead>& waiting = m_largeRowReads[clip.id()];
    waiting.push_back(std::move(read));
    // A size of 1 marks the first to ask, who starts the read; later ones only join the list.
    if (waiting.size() > 1)
        return;
    QPointer<ClipRowPrefetcher> self(this);
    Dispatch::global([self, openReader = m_openReader, clip, showPasswordClip] {
        std::shared_ptr<TrayClipRowContent> content;
        std::unique_ptr<ClipStoreReader> reader = openReader();
        std::optional<Clip> stored = reader ? reader->clip(clip.id()) : std::nullopt;
        // Only the clip as the row shows it: a clip changed since is read
        // again by the menus made for that change.
        const bool same =
            stored && Stamp::of(*stored, showPasswordClip) == Stamp::of(clip, showPasswordClip);
        if (same)
            content = readRow(*stored, showPasswordClip);
        // The data is let go here, not on the GUI thread.
        stored.reset();
        reader.reset();
        // Posted even without content, because the waiting list must be taken out: left behind, it
        // would make later requests for this clip queue for a read that has ended.
        Dispatch::mainAsync([self, clip, showPasswordClip, content] {
            if (!self)
                return;
            // Taken out before the callbacks run, so one that asks for the same clip again starts
            // a new read instead of changing the list being walked.
            const std::vector<RowRead> reads = self->m_largeRowReads.take(clip.id());
            if (!content)
                return;
            self->remember(clip, showPasswordClip, content);
            for (const RowRead& read : reads)
                read(content);
        });
    });
}

void ClipRowPrefetcher::prefetch(const Request& request)
{
    if (!m_openReader)
        return;
    // A worker still running compares its older number with this one and stops at its next check.
    const quint64 generation = ++*m_generation;
    m_busy = true;
    // The clip sets read before are forgotten: a set's clips may have
    // changed since.
    const bool readsClipSets = !request.clipSetIds.isEmpty();
    if (readsClipSets)
        m_clipSets.clear();
    // What is read already is not read again while its clip is unchanged.
    struct Known {
        Stamp stamp;
        qint64 cost = 0;
    };
    // The worker may not touch m_contents, so it gets the stamps and costs as a copy.
    QHash<qint64, Known> known;
    for (auto it = m_contents.cbegin(); it != m_contents.cend(); ++it)
        known.insert(it.key(), {it->stamp, it->content->memoryCost()});
    QPointer<ClipRowPrefetcher> self(this);
    auto generations = m_generation;
    auto openReader = m_openReader;
    Dispatch::global([self, generations, generation, openReader, request, known, readsClipSets] {
        std::unique_ptr<ClipStoreReader> reader = openReader();
        auto current = [&] { return generations->load() == generation; };
        std::vector<ReadRow> rows;
        QHash<qint64, std::vector<Clip>> clipSets;
        // Counts rows already held as well as new ones: 3 MB of known rows leave 5 MB of the 8 to
        // read.
        qint64 spent = 0;
        auto take = [&](const Clip& clip) {
            const Stamp stamp = Stamp::of(clip, request.showPasswordClip);
            const auto was = known.constFind(clip.id());
            if (was != known.cend() && was->stamp == stamp) {
                // The row is already in m_contents and is not sent back, but it still takes up
                // memory.
                spent += was->cost;
                return;
            }
            // The copy is made before the clip's data is read into it.
            const Clip copy = clip;
            rows.push_back({copy, readRow(clip, request.showPasswordClip)});
            spent += rows.back().content->memoryCost();
        };
        // Without a reader nothing is read, but the call below is still posted, so the request
        // ends and prefetched() is emitted.
        if (reader) {
            for (qint64 id : request.historyClipIds) {
                if (!current())
                    return;
                if (spent >= kReadAheadBytes)
                    break;
                // A clip deleted since the request was made is passed over.
                if (const std::optional<Clip> clip = reader->clip(id))
                    take(*clip);
            }
            int setClips = 0;
            for (qint64 setId : request.clipSetIds) {
                if (!current())
                    return;
                // Both limits are tested between sets. Eight sets of 45 clips reach 360 and a
                // ninth is not begun, while sets of 10 clips allow 36.
                if (spent >= kReadAheadBytes || setClips >= kClipSetClips)
                    break;
                // Creates the entry even when the set turns out empty, which is how clipsOf()
                // tells it from a set not read.
                std::vector<Clip>& clips = clipSets[setId];
                reader->forEachClip(setId, ClipOrder::newestFirst, [&](const Clip& clip) {
                    clips.push_back(clip);
                    take(clip);
                    ++setClips;
                    // False ends the walk: after the 45th clip, or once a newer request has come.
                    return int(clips.size()) < kClipsPerSet && current();
                });
            }
        }
        Dispatch::mainAsync([self, generations, generation, rows = std::move(rows),
                             clipSets = std::move(clipSets),
                             showPassword = request.showPasswordClip, readsClipSets] {
            // Tested again because clear() or prefetch() may have run after this was posted. Both
            // belong to the GUI thread, so the number can't change under the lines below.
            if (!self || generations->load() != generation)
                return;
            for (const ReadRow& row : rows)
                self->remember(row.clip, showPassword, row.content);
            if (readsClipSets)
                self->m_clipSets = clipSets;
            // Cleared before the signal, so a slot sees isBusy() false and may call prefetch()
            // again.
            self->m_busy = false;
            Q_EMIT self->prefetched();
        });
    });
}
