#pragma once

#include "platform/core/Dispatch.h"
#include "store/model/Clip.h"
#include "store/persistence/ClipStoreReader.h"

#include <functional>
#include <memory>
#include <optional>

// What a row does with a clip whose data is too large to read on the GUI
// thread (a text of megabytes): the clip is read on a worker, through a store
// connection of the worker's own, `make` works out there what the row needs
// of it (it gets no clip when the clip is gone), the clip's data is let go
// there, and `use` gets the result on the GUI thread.
namespace ClipReadOnWorker {

using OpenReader = std::function<std::unique_ptr<ClipStoreReader>()>;

template <typename Result>
void read(const OpenReader& openReader, qint64 clipId,
          std::function<Result(const std::optional<Clip>&)> make,
          std::function<void(const Result&)> use)
{
    Dispatch::global([openReader, clipId, make = std::move(make), use = std::move(use)] {
        std::optional<Result> result;
        {
            std::unique_ptr<ClipStoreReader> reader = openReader ? openReader() : nullptr;
            std::optional<Clip> clip = reader ? reader->clip(clipId) : std::nullopt;
            result = make(clip);
        }
        Dispatch::mainAsync([result = std::move(result), use] { use(*result); });
    });
}

// A reader of the clip's data that runs on a worker (ClipActionTarget): an
// empty dictionary when the clip is gone.
std::function<ClipDictionary()> dataReader(const OpenReader& openReader, qint64 clipId);

} // namespace ClipReadOnWorker
