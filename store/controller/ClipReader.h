#pragma once

#include "store/controller/ClipViewData.h"
#include "store/model/Clip.h"
#include "store/model/ClipDictionary.h"
#include "store/model/ClipOrdering.h"
#include "store/model/ClipSet.h"

#include <QString>

#include <optional>
#include <vector>

class StoreDatabase;

// The store as the windows and menus that show clips read it: clip sets,
// the clips of a set, counts, the system clip and the clip the latest
// announcement concerns. GUI thread only (see ClipStore).
class ClipReader {
public:
    virtual ~ClipReader() = default;

    // The database a worker opens its own reader on
    // (StoreDatabase::openReader()).
    virtual StoreDatabase& database() const = 0;

    // The "History" set as last read (nothing: not read, or gone since).
    virtual std::optional<ClipSet> historyClipSet() const = 0;

    // --- Clip sets -----------------------------------------------------------
    virtual std::vector<ClipSet> fetchAllClipSets() = 0;
    virtual int clipSetsCount() = 0;
    virtual std::vector<ClipSet> fetchClipSets(int limit) = 0;
    virtual ClipSet getHistoryClipSet() = 0;
    virtual ClipSet clipSet(const QString& name) = 0;

    // --- Clips of a set (metadata; archives are read when asked for) --------
    virtual std::vector<Clip> cliplist(const ClipSet& clipSet,
                                       ClipOrder order = ClipOrder::storeOrder) = 0;
    // A page of a set's clips in the given order.
    virtual std::vector<Clip> fetchClips(const ClipSet& clipSet, ClipOrder order, int limit,
                                         int offset = 0) = 0;
    // The next page newest first: at most `limit` of the set's clips that
    // come after `last` (a clip of the set), however many clips were added
    // or removed before it since it was read.
    virtual std::vector<Clip> fetchClipsAfter(const ClipSet& clipSet, const Clip& last,
                                              int limit) = 0;
    virtual int clipsCount(const ClipSet& clipSet) = 0;
    virtual std::optional<Clip> clip(qint64 clipId) = 0;

    // --- Queries -------------------------------------------------------------
    // The clips in the file, in store order (the clip kept in memory is not
    // among them: it is never handed on).
    virtual std::vector<Clip> fetchAllClips() = 0;
    virtual int clipsCount() = 0;
    virtual ClipDictionary getSystemClipDictionary() = 0;
    virtual Clip getSystemClip() = 0;
    virtual ClipViewData getSystemClipView() = 0;
};
