#pragma once

#include <QString>

// Changes to whole clip sets: the default sets and their repair, new,
// renamed and deleted sets, and emptying sets. GUI thread only; each call
// is one transaction (see ClipStore).
class ClipSetEditor {
public:
    static constexpr int kMaxClipSets = 250;

    virtual ~ClipSetEditor() = default;

    // --- The default sets ------------------------------------------------------
    // Reads the "History" set again (ClipReader::historyClipSet()).
    virtual void fetchHistoryClipSet() = 0;
    // Forgets the "History" set read last; the next use reads it again.
    virtual void forgetHistoryClipSet() = 0;
    virtual void ensureDefaultClipSets() = 0;
    virtual void repairDefaultClipSets() = 0;
    virtual void createHistoryClipSet() = 0;
    virtual void createFavoritesClipSet() = 0;
    virtual void createOldHistoryClipSet() = 0;

    // --- Sets of the user ------------------------------------------------------
    virtual bool addClipSet(const QString& name) = 0;
    virtual void renameClipSet(const QString& oldName, const QString& newName) = 0;
    virtual bool deleteClipSet(const QString& name) = 0;
    virtual void removeAllClipSets() = 0;

    // --- Emptying sets ---------------------------------------------------------
    virtual void removeAllData() = 0;
    virtual void removeClipsExceedingLimit(int limit) = 0;
    virtual void removeAllHistoryClips() = 0;
    virtual void removeAllFavoriteClips() = 0;
};
