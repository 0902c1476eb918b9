#pragma once

#include <QString>

// Changes to whole clip sets: the default sets and their repair, new,
// renamed and deleted sets, and emptying sets. GUI thread only; each call
// is one transaction (see ClipStore).
class ClipSetEditor {
public:
    static constexpr int kMaxClipsets = 250;

    virtual ~ClipSetEditor() = default;

    // --- The default sets ------------------------------------------------------
    // Reads the "History" set again (ClipReader::historyClipset()).
    virtual void fetchHistoryClipset() = 0;
    // Forgets the "History" set read last; the next use reads it again.
    virtual void forgetHistoryClipset() = 0;
    virtual void ensureDefaultClipsets() = 0;
    virtual void repairDefaultClipsets() = 0;
    virtual void createHistoryClipset() = 0;
    virtual void createFavoritesClipset() = 0;
    virtual void createOldHistoryClipset() = 0;

    // --- Sets of the user ------------------------------------------------------
    virtual bool addClipset(const QString& name) = 0;
    virtual void renameClipset(const QString& oldName, const QString& newName) = 0;
    virtual bool deleteClipset(const QString& name) = 0;
    virtual void removeAllClipsets() = 0;

    // --- Emptying sets ---------------------------------------------------------
    virtual void removeAllData() = 0;
    virtual void removeClipsExceedingLimit(int limit) = 0;
    virtual void removeAllHistoryClips() = 0;
    virtual void removeAllFavoriteClips() = 0;
};
