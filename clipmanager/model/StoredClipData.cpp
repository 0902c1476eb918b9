/*
 * Reads a clip's dictionary through the store once and hands out the kept result afterwards.
 */
#include "clipmanager/model/StoredClipData.h"

#include "store/controller/ClipReader.h"

StoredClipData::StoredClipData(ClipReader& store, qint64 clipId) : m_store(store), m_clipId(clipId)
{}

std::optional<ClipDictionary> StoredClipData::dictionary() const
{
    if (!m_read) {
        // Set before reading, so a missing clip is not looked up again either.
        m_read = true;
        if (const std::optional<Clip> clip = m_store.clip(m_clipId);
            clip && clip->hasDataDictionary())
            m_dictionary = clip->clipDictionary();
    }
    return m_dictionary;
}
