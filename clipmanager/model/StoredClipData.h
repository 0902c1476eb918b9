#pragma once

#include "store/model/ClipDictionary.h"

#include <functional>
#include <optional>

class ClipReader;

// The data of a stored clip that its record was listed without (a picture's:
// see Clip::listedByThumbnail()), read through the store when it is first
// needed (an action, a drag, a save) and then kept for every copy of the
// record.
class StoredClipData {
public:
    StoredClipData(ClipReader& store, qint64 clipId);

    qint64 clipId() const { return m_clipId; }
    // The clip's data dictionary, read now the first time (GUI thread);
    // none when the clip is gone or has no data.
    std::optional<ClipDictionary> dictionary() const;

private:
    ClipReader& m_store;
    qint64 m_clipId;
    mutable bool m_read = false;
    mutable std::optional<ClipDictionary> m_dictionary;
};
