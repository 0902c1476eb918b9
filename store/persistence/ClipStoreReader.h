#pragma once

#include "store/model/Clip.h"
#include "store/model/ClipOrdering.h"
#include "store/model/ClipSet.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StoreConnection;

// A read-only connection of its own for a worker thread (backup, export):
// it reads the store while the GUI thread goes on writing, and never
// writes. Open one per worker with StoreDatabase::openReader() and use it
// on that thread only. A clip's archive is read from this connection when
// the visitor asks for it, so a whole clip set streams through with one
// archive in memory at a time. Clips the store keeps only in memory are
// not in the file and never show here.
class ClipStoreReader {
public:
    ~ClipStoreReader();

    static std::unique_ptr<ClipStoreReader> open(const QString& storeFile, QString* error);

    // Every clip set, oldest first. Empty, with the reason in error, on failure.
    std::vector<ClipSet> fetchAllClipSets(QString* error = nullptr);
    // The number of clips of one clip set; -1 on failure.
    int clipsCount(qint64 clipSetId, QString* error = nullptr);
    // Hands every clip of the set to the visitor in the given order, inside
    // one read transaction (a consistent snapshot); the visitor returns
    // false to stop. False when a read failed.
    bool forEachClip(qint64 clipSetId, ClipOrder order,
                     const std::function<bool(const Clip&)>& visit, QString* error = nullptr);

    // One clip by its id (its archive read from this connection when asked
    // for); none when there is no such clip or the read failed (the reason
    // in error).
    std::optional<Clip> clip(qint64 clipId, QString* error = nullptr);

    // The newest clips that may show a picture and have no thumbnail for
    // their data yet (Clip::awaitsThumbnail()), at most `limit`; empty, with
    // the reason in error, on failure.
    std::vector<Clip> clipsAwaitingThumbnails(int limit, QString* error = nullptr);

private:
    explicit ClipStoreReader(std::shared_ptr<StoreConnection> connection);

    std::shared_ptr<StoreConnection> m_connection;
};
