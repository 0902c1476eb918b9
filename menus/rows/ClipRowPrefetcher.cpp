#include "menus/rows/ClipRowPrefetcher.h"

#include "platform/core/Dispatch.h"
#include "store/persistence/ClipStoreReader.h"

#include <QPointer>

namespace {

// One clip's row read on the worker.
struct ReadRow {
    ClipsDB clip;
    std::shared_ptr<ClipsRowContent> content;
};

std::shared_ptr<ClipsRowContent> readRow(const ClipsDB& clip, bool showPasswordClip)
{
    const QByteArray archive = clip.dataDictionary();
    const ClipDictionary dictionary = clip.clipDictionary();
    auto content = std::make_shared<ClipsRowContent>(ClipsRowContent::read(
        clip, dictionary, !archive.isNull() && !dictionary.isEmpty(), 1, showPasswordClip, true));
    // Large data is not kept: the row reads it again when it is clicked.
    if (archive.size() > ClipRowPrefetcher::kMaxKeptArchive) {
        content->dictionary.clear();
        content->encodedPicture.clear();
        content->dictionaryDropped = true;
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

ClipRowPrefetcher::Content ClipRowPrefetcher::content(const ClipsDB& clip,
                                                      bool showPasswordClip) const
{
    const auto it = m_contents.constFind(clip.id());
    if (it == m_contents.cend() || !(it->stamp == Stamp::of(clip, showPasswordClip)))
        return nullptr;
    return it->content;
}

void ClipRowPrefetcher::remember(const ClipsDB& clip, bool showPasswordClip, const Content& content)
{
    if (clip.isStored() && content)
        m_contents.insert(clip.id(), {Stamp::of(clip, showPasswordClip), content});
}

std::optional<std::vector<ClipsDB>> ClipRowPrefetcher::clipsOf(qint64 clipsetId) const
{
    const auto it = m_clipsets.constFind(clipsetId);
    if (it == m_clipsets.cend())
        return std::nullopt;
    return *it;
}

void ClipRowPrefetcher::clear()
{
    ++*m_generation;
    m_contents.clear();
    m_clipsets.clear();
    m_busy = false;
}

void ClipRowPrefetcher::prefetch(const Request& request)
{
    if (!m_openReader)
        return;
    const quint64 generation = ++*m_generation;
    m_busy = true;
    // The clip sets read before are forgotten: a set's clips may have
    // changed since.
    m_clipsets.clear();
    // What is read already is not read again while its clip is unchanged.
    QHash<qint64, Stamp> known;
    for (auto it = m_contents.cbegin(); it != m_contents.cend(); ++it)
        known.insert(it.key(), it->stamp);
    QPointer<ClipRowPrefetcher> self(this);
    auto generations = m_generation;
    auto openReader = m_openReader;
    Dispatch::global([self, generations, generation, openReader, request, known] {
        std::unique_ptr<ClipStoreReader> reader = openReader();
        auto current = [&] { return generations->load() == generation; };
        std::vector<ReadRow> rows;
        QHash<qint64, std::vector<ClipsDB>> clipsets;
        auto take = [&](const ClipsDB& clip) {
            const Stamp stamp = Stamp::of(clip, request.showPasswordClip);
            if (known.contains(clip.id()) && known.value(clip.id()) == stamp)
                return;
            // The copy is made before the clip's data is read into it.
            const ClipsDB copy = clip;
            rows.push_back({copy, readRow(clip, request.showPasswordClip)});
        };
        if (reader) {
            for (qint64 id : request.historyClipIds) {
                if (!current())
                    return;
                if (const std::optional<ClipsDB> clip = reader->clip(id))
                    take(*clip);
            }
            for (qint64 setId : request.clipsetIds) {
                if (!current())
                    return;
                std::vector<ClipsDB>& clips = clipsets[setId];
                reader->forEachClip(setId, ClipOrder::newestFirst, [&](const ClipsDB& clip) {
                    clips.push_back(clip);
                    take(clip);
                    return int(clips.size()) < kClipsPerSet && current();
                });
            }
        }
        Dispatch::mainAsync([self, generations, generation, rows = std::move(rows),
                             clipsets = std::move(clipsets),
                             showPassword = request.showPasswordClip] {
            if (!self || generations->load() != generation)
                return;
            for (const ReadRow& row : rows)
                self->remember(row.clip, showPassword, row.content);
            self->m_clipsets = clipsets;
            self->m_busy = false;
            Q_EMIT self->prefetched();
        });
    });
}
