#pragma once

#include "store/controller/ClipViewData.h"
#include "store/model/Clip.h"
#include "store/model/ClipData.h"
#include "store/model/ClipDictionary.h"
#include "store/model/ClipThumbnail.h"
#include "store/model/PreparedCopy.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Changes to single clips: new copies and clips, edits, moves and
// deletions. GUI thread only; each call is one transaction (see ClipStore).
class ClipWriter {
public:
    virtual ~ClipWriter() = default;

    // --- New clips -------------------------------------------------------------
    // Takes in a copy at once; its thumbnail is made later, off the GUI thread.
    virtual void addClip(const ClipData& record) = 0;
    // The same in three steps, so that the heavy part of a large copy runs off
    // the GUI thread: copySource() when the copy arrives (the application in
    // front), the preparer's work on a worker (the copy's hash, stored form
    // and thumbnail), then addPreparedClip(), which stores it by the rules of
    // addClip().
    virtual CopySource copySource() = 0;
    virtual CopyPreparer copyPreparer() const = 0;
    virtual void addPreparedClip(const ClipData& record, const CopySource& source,
                                 const PreparedCopy& copy) = 0;
    virtual void addClipToClipSet(const ClipData& record) = 0;
    virtual void moveClipToFavorites(qint64 clipId) = 0;
    virtual void moveClipToFavorites(const QDateTime& createdDate) = 0;
    virtual void addNewClip(const QString& clipSetName, const ClipDictionary& dictionary,
                            const QString& clipText) = 0;

    // Whether the next copy into "History" is the first since copies went
    // to another set (or since a copy sent to a set on its own): it then
    // leaves the newest clip of "History" in place.
    virtual bool isFirstCopy() const = 0;
    virtual void setFirstCopy(bool first) = 0;

    // --- Edits and moves -------------------------------------------------------
    virtual void updateClipTrigger(qint64 clipId, const QString& title, const QString& trigger,
                                   bool status, bool format, bool space) = 0;
    virtual void updateClipTrigger(const QDateTime& createdDate, const QString& title,
                                   const QString& trigger, bool status, bool format,
                                   bool space) = 0;
    virtual void updateClipContent(qint64 clipId, const ClipDictionary& dictionary,
                                   const QString& clipText) = 0;
    virtual void updateClipContent(const QDateTime& createdDate, const ClipDictionary& dictionary,
                                   const QString& clipText) = 0;
    virtual void updateClipData(const ClipViewData& view) = 0;
    virtual void updateDragSortOrder(qint64 clipId, const QDateTime& order) = 0;
    virtual void updateDragSortOrder(const QDateTime& createdDate, const QDateTime& order,
                                     const QString& clipSetName) = 0;
    virtual void moveClip(qint64 clipId, const QString& targetClipSet) = 0;
    virtual void moveClip(const QDateTime& createdDate, const QString& sourceClipSet,
                          const QString& targetClipSet) = 0;

    // --- Thumbnails ------------------------------------------------------------
    // Keeps a thumbnail made after the clip was stored, while the clip's
    // archive is still the one of that size; true when it was kept. Nothing
    // is announced: announceThumbnails() tells the windows and menus once a
    // batch is stored.
    virtual bool storeThumbnail(qint64 clipId, qint64 archiveSize,
                                const ClipThumbnail& thumbnail) = 0;
    virtual void announceThumbnails() = 0;

    // --- Deletions -------------------------------------------------------------
    virtual void deleteClip(qint64 clipId, bool refreshMenu) = 0;
    virtual void deleteClip(const QDateTime& createdDate, bool refreshMenu) = 0;
    virtual void deleteClipByHashKey(qint64 hashKey, const QString& clipSetName) = 0;
    virtual void removeClipByHashKey(qint64 hashKey, const QString& clipSetName) = 0;

    // --- The previous system clip ------------------------------------------
    // Whether the previous newest clip of "History" stays when a new copy
    // arrives; sets its type to "History" when it gets past the marker test.
    // A large image that goes is told to the user in a notice: shown at once,
    // or, with deferredNotice, handed there for the caller to show once its
    // change is committed (a modal alert inside an open transaction would
    // make every other store change fail while it is up).
    virtual bool shouldKeepClip(Clip& clip, std::function<void()>* deferredNotice = nullptr) = 0;
};
