/*
 * Defers opening the store until the returned function runs; an empty opener or a null reader
 * gives the same empty dictionary as a deleted clip.
 */
#include "menus/common/ClipReadOnWorker.h"

namespace ClipReadOnWorker {

std::function<ClipDictionary()> dataReader(const OpenReader& openReader, qint64 clipId)
{
    return [openReader, clipId] {
        std::unique_ptr<ClipStoreReader> reader = openReader ? openReader() : nullptr;
        const std::optional<Clip> clip = reader ? reader->clip(clipId) : std::nullopt;
        return clip ? clip->clipDictionary() : ClipDictionary();
    };
}

} // namespace ClipReadOnWorker
